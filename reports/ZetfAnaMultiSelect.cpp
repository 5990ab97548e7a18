/*
 * Lets the user choose staff from a list narrowed by category, qualification, type and active
 * state, with a second dialog that adds a day. When the list's data changes, the numeric CODICE is
 * derived from SANACAGCODE, and sorting, digit search and print order can then use it. A change of
 * filter clears the selection before the list is narrowed. In the day dialog a new day can replace
 * the list itself, and OK prepares that day for the chosen people, or for the people shown when
 * none is chosen, and stays open on failure.
 */
#include "reports/ZetfAnaMultiSelect.h"
#include "reports/ZetMReport.h"
#include "reports/ZetReportQueries.h"
#include "reports/ZetfSelRpt.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzRadioGroup.h"
#include "suite/QzReportDataSet.h"
#include "suite/QzWait.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
TZetDialogClass<TfmzetAnaMultiSelect> g_multi("TfmzetAnaMultiSelect");
TZetDialogClass<TfmZetRptAnaFiltroDate> g_day("TfmZetRptAnaFiltroDate");

// The box fits its entries, with a minimum of 16 characters that gives it a usable width while
// still empty.
QComboBox *filterCombo(QWidget *parent, const char *name)
{
    auto *cb = new QComboBox(parent);
    cb->setObjectName(QString::fromLatin1(name));
    cb->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cb->setMinimumContentsLength(16);
    return cb;
}

// Digits typed on the "Matricola" column search the staff code; the typing is collected
// until a pause, as the grid's own search does.
class CodeSearch : public QObject
{
public:
    // The form is parent as well as target, so the filter is deleted together with it.
    CodeSearch(TfmzetAnaMultiSelect *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        const QModelIndex cur = m_form->grFrame->currentIndex();
        const bool codeColumn = !cur.isValid() ? false : m_form->Columns().value(cur.column()).field == QLatin1String("CODICE");
        // Takes a key if its text starts with a digit and no modifier but the keypad's is held;
        // other keys and other columns go on to the grid.
        if (!codeColumn || k->text().isEmpty() || !k->text().at(0).isDigit() || k->modifiers() & ~Qt::KeypadModifier)
            return false;
        // A pause longer than the keyboard interval starts a new number. Within it digits are
        // joined, so typing 4, 1, 7 searches for 4, then 41, then 417.
        if (!m_typed.isValid() || m_typed.elapsed() > QApplication::keyboardInputInterval())
            m_text.clear();
        m_typed.start();
        m_text += k->text();
        m_form->frQzMultiSelgrFrameSearchValue(m_text);
        // The key is consumed even when no code matches, so the grid does not start its own search
        // with it.
        return true;
    }

private:
    TfmzetAnaMultiSelect *m_form;
    QString m_text;
    QElapsedTimer m_typed;
};

void setStaffColumns(TfmQzMultiSelect &form, const QString &badgeField, int badgeWidth)
{
    const QFontMetrics fm(form.grFrame->horizontalHeader()->font());
    QList<TfmQzMultiSelect::Column> cols;
    auto add = [&](const char *field, const char *title, int width) {
        const QString t = QString::fromUtf8(title);
        // a column is never narrower than its title
        const int w = width > 0 ? qMax(width, fm.horizontalAdvance(t) + 24) : -1;
        cols << TfmQzMultiSelect::Column{QString::fromLatin1(field), t, w};
    };
    // FormCreate assigns the sort fields by column position, so a change of order here has to be
    // carried over there.
    add("CODICE", "Matricola", 48);
    add("SANACOGNOMENOME", "Dipendente", 290);
    add("ICALZARORADACODE", "Cat.", 30);
    add("IQUAPUSERCODE", "Qual.", 30);
    // The width of -1 bypasses the minimum and is handed on as it is.
    add("IDCTCODICE", "Tipo", -1);
    cols << TfmQzMultiSelect::Column{badgeField, QStringLiteral("Badge"), qMax(badgeWidth, fm.horizontalAdvance(QStringLiteral("Badge")) + 24)};
    form.SetColumns(cols);
}
} // namespace

// ---- TfmzetAnaMultiSelect ----

TfmzetAnaMultiSelect::TfmzetAnaMultiSelect(QWidget *parent) : TfmQzMultiSelect(parent)
{
    setObjectName(QStringLiteral("fmzetAnaMultiSelect"));
    setWindowTitle(QStringLiteral("Scelta dipendenti"));
    pnlFiltro = new QFrame(this);
    pnlFiltro->setObjectName(QStringLiteral("pnlFiltro"));
    pnlFiltro->setFrameShape(QFrame::StyledPanel);
    m_filterGrid = new QGridLayout(pnlFiltro);
    cbICALZARORADACODE = filterCombo(pnlFiltro, "cbICALZARORADACODE");
    cbIQUAPUSERCODE = filterCombo(pnlFiltro, "cbIQUAPUSERCODE");
    cbidctcodice = filterCombo(pnlFiltro, "cbidctcodice");
    int col = 0;
    for (auto [text, cb] : {std::pair<const char *, QComboBox *>{"Categoria", cbICALZARORADACODE},
                            {"Qualifica", cbIQUAPUSERCODE}, {"Tipo", cbidctcodice}}) {
        auto *l = new QLabel(QString::fromLatin1(text), pnlFiltro);
        l->setBuddy(cb);
        m_filterGrid->addWidget(l, 0, col++);
        m_filterGrid->addWidget(cb, 0, col++);
        // The three boxes share one slot, because ApplyFilter reads them all each time. The
        // activated signal comes from the user's choice, so filling the boxes in FormShow does not
        // filter the list.
        connect(cb, qOverload<int>(&QComboBox::activated), this, &TfmzetAnaMultiSelect::cbICALZARORADACODEChange);
    }
    chServizio = new QCheckBox(QStringLiteral("Attivato"), pnlFiltro);
    chServizio->setObjectName(QStringLiteral("chServizio"));
    // Stays hidden until ShowActiveCheck or the constructor of the day dialog shows it.
    chServizio->hide();
    m_filterGrid->addWidget(chServizio, 1, 0, 1, 2);
    connect(chServizio, &QCheckBox::clicked, this, &TfmzetAnaMultiSelect::chServizioClick);
    rgOrdine = new TQzRadioGroup(QStringLiteral(" Ordine di stampa "), {QStringLiteral("alfabetico"), QStringLiteral("per codice")},
                                 pnlFiltro);
    rgOrdine->setObjectName(QStringLiteral("rgOrdine"));
    rgOrdine->SetItemIndex(0);
    rgOrdine->hide();
    m_filterGrid->addWidget(rgOrdine, 1, 2, 1, 4);
    // col is 6 after three pairs of label and box; the empty column there takes the spare width
    // and keeps the boxes together on the left.
    m_filterGrid->setColumnStretch(col, 1);
    TopArea()->addWidget(pnlFiltro);
    setStaffColumns(*this, QStringLiteral("IBDGCOD"), 40);
    grFrame->installEventFilter(new CodeSearch(this));
    resize(760, 560);
}

void TfmzetAnaMultiSelect::FormCreate()
{
    TfmQzMultiSelect::FormCreate();
    // each column with a sort entry sorts by its fields, then by name
    ColumnSortFields.clear();
    const QList<Column> cols = Columns();
    const QStringList byName = {QStringLiteral("SANACOGNOMENOME")};
    auto fieldAt = [&](int i) { return i < cols.size() ? cols.at(i).field : QString(); };
    // The first two positions are fixed. The next four get an entry only if the column there holds
    // the expected field, and a column without an entry does not react to a click.
    ColumnSortFields.insert(0, {QStringLiteral("CODICE")});
    ColumnSortFields.insert(1, byName);
    const char *optional[] = {"ICALZARORADACODE", "IQARZARORADACODE", "IDCTCODICE", "SBDGCOD"};
    for (int i = 0; i < 4; ++i)
        if (fieldAt(i + 2) == QLatin1String(optional[i]))
            ColumnSortFields.insert(i + 2, QStringList{QString::fromLatin1(optional[i])} + byName);
    grFrame->horizontalHeader()->setSectionsClickable(true);
    // A unique connection keeps a repeated FormCreate from connecting twice, which would reverse
    // the order twice on a single click.
    connect(grFrame->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfmzetAnaMultiSelect::sortByColumn,
            Qt::UniqueConnection);
}

// A click on another column sorts ascending, and a further click on the same column reverses it.
// The fields are joined with semicolons, for example ICALZARORADACODE;SANACOGNOMENOME, so equal
// categories are ordered by name.
void TfmzetAnaMultiSelect::sortByColumn(int column)
{
    const auto it = ColumnSortFields.constFind(column);
    if (it == ColumnSortFields.constEnd())
        return;
    m_sortDescending = (column == m_sortColumn) ? !m_sortDescending : false;
    m_sortColumn = column;
    SetIndexFieldNames(it->join(QLatin1Char(';')), m_sortDescending);
    grFrame->horizontalHeader()->setSortIndicatorShown(true);
    grFrame->horizontalHeader()->setSortIndicator(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TfmzetAnaMultiSelect::FormShow()
{
    QzQueryCollection *list = xqcMultiSelect();
    const QSqlDatabase db = list ? list->Connection() : QSqlDatabase();
    if (list) {
        FillFilterCombo(cbICALZARORADACODE, db, CategoryFilterSql());
        FillFilterCombo(cbIQUAPUSERCODE, db, QualificationFilterSql());
        FillFilterCombo(cbidctcodice, db, StaffKindFilterSql());
        // Order and data hook are set before the base FormShow, so a load started there already
        // gets its CODICE values.
        xqcMultiSelectBeforeOpen();
    }
    TfmQzMultiSelect::FormShow();
}

void TfmzetAnaMultiSelect::xqcMultiSelectBeforeOpen()
{
    SetIndexFieldNames(QStringLiteral("SANACOGNOMENOME"));
    QzQueryCollection *list = xqcMultiSelect();
    // The flag keeps a single connection when the dialog is shown again.
    if (list && !m_listHooked) {
        m_listHooked = true;
        connect(list, &QzQueryCollection::DataChanged, this, &TfmzetAnaMultiSelect::FillStaffCodes);
    }
}

// Gives each row a numeric code, so 9 sorts before 10, which as text would be the other way round.
// "00417" becomes 417; a code that is blank, not a number or not positive leaves CODICE unset
// here.
void TfmzetAnaMultiSelect::FillStaffCodes()
{
    QzQueryCollection *list = xqcMultiSelect();
    if (!list || !list->Active())
        return;
    for (int r = 0; r < list->RecordCount(); ++r) {
        bool ok = false;
        const int code = list->Value(r, QStringLiteral("SANACAGCODE")).toString().trimmed().toInt(&ok);
        if (ok && code > 0)
            list->SetCalcValue(r, QStringLiteral("CODICE"), code);
    }
    // Sorts again, since the rows may have been ordered before CODICE had its values.
    SetIndexFieldNames(IndexFieldNames(), m_sortDescending);
}

void TfmzetAnaMultiSelect::cbICALZARORADACODEChange()
{
    if (xqcMultiSelect() && xqcMultiSelect()->Active())
        ApplyFilter();
}

void TfmzetAnaMultiSelect::chServizioClick()
{
    ApplyFilter();
}

void TfmzetAnaMultiSelect::ApplyFilter()
{
    frQzMultiSel->setEnabled(false);
    // A person hidden by the new filter could otherwise stay selected and be handled on OK without
    // being visible.
    ClearSelection();
    QString text;
    // Each box extends the condition built so far, and the check box adds its own last, so the
    // limits work together.
    for (QComboBox *cb : {cbICALZARORADACODE, cbIQUAPUSERCODE, cbidctcodice})
        text = AddComboCondition(text, cb);
    if (chServizio->isChecked())
        text = AppendCondition(text, QStringLiteral("ISTABTALMEROID=1"));
    SetFilter(ExtraFilter(text));
    frQzMultiSel->setEnabled(true);
}

// Looks for the whole code, not its beginning: 41 does not stop at 417. Rows hidden by the filter
// are passed over, and the result is true only if a row was reached.
bool TfmzetAnaMultiSelect::frQzMultiSelgrFrameSearchValue(const QString &text)
{
    QzQueryCollection *list = xqcMultiSelect();
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    if (!list || !ok)
        return false;
    for (int r = 0; r < list->RecordCount(); ++r) {
        if (list->Value(r, QStringLiteral("CODICE")).isNull() || list->Value(r, QStringLiteral("CODICE")).toInt() != code)
            continue;
        // Sorting and filtering make the grid's row differ from the list's, so the position is
        // translated; the list is moved by r and the grid by shown.
        const int shown = ShownRowOf(r);
        if (shown < 0)
            continue;
        list->SetRecNo(r);
        const QModelIndex i = grFrame->model()->index(shown, 0);
        grFrame->setCurrentIndex(i);
        grFrame->scrollTo(i);
        return true;
    }
    return false;
}

void TfmzetAnaMultiSelect::SetStaffPrintOrder(TQzReportDataSet &dataSet) const
{
    // Item 1 orders by code; any other state of the group, including no choice, orders by name.
    dataSet.OrderFields = {rgOrdine->ItemIndex() == 1 ? QStringLiteral("CODICE") : QStringLiteral("SANACOGNOMENOME")};
}

void TfmzetAnaMultiSelect::ShowActiveCheck(bool show)
{
    chServizio->setVisible(show);
}

// ---- TfmZetRptAnaFiltroDate ----

TfmZetRptAnaFiltroDate::TfmZetRptAnaFiltroDate(QWidget *parent) : TfmzetAnaMultiSelect(parent)
{
    setObjectName(QStringLiteral("fmZetRptAnaFiltroDate"));
    setWindowTitle(QString());
    rxdFine = new TQzDBDateEdit(pnlFiltro);
    rxdFine->setEnabled(true);
    rxdFine->setObjectName(QStringLiteral("rxdFine"));
    rxdFine->setMaximumWidth(110);
    rxdFine->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    auto *l = new QLabel(QStringLiteral("giorno"), pnlFiltro);
    l->setBuddy(rxdFine);
    m_filterGrid->addWidget(l, 2, 0);
    m_filterGrid->addWidget(rxdFine, 2, 1);
    chServizio->show();
    setStaffColumns(*this, QStringLiteral("IBDGCOD"), 100);
    connect(rxdFine, &QLineEdit::editingFinished, this, &TfmZetRptAnaFiltroDate::rxdFineChange);
    ReportId = ZetRunningReportId;
    // Held as a function member, so the preparation is not tied to the dialog's own code. A
    // missing module raises QzError, which buOkClick catches and shows.
    PrepareDay = [](int iAnaId, const QDate &day) {
        if (!dmZETRpt)
            throw QzError(QStringLiteral("Il modulo delle stampe non è disponibile."));
        dmZETRpt->PrepareDayQuadrature(iAnaId, day);
    };
}

void TfmZetRptAnaFiltroDate::FormShow()
{
    TfmzetAnaMultiSelect::FormShow();
    rxdFine->SetDate(QDate::currentDate());
    // editingFinished follows the user's typing, so the first load for today's date is started by
    // hand.
    rxdFineChange();
}

void TfmZetRptAnaFiltroDate::rxdFineChange()
{
    const int id = ReportId ? ReportId() : 0;
    QzQueryCollection *list = xqcMultiSelect();
    const QDate day = ChosenDay();
    // Just these two reports have a list that depends on the day. A day already loaded is skipped,
    // because reloading whenever the field loses focus would clear the selection; without a valid
    // m_listDay nothing is skipped.
    if (!list || (id != 8021 && id != 8025) || (m_listDay.isValid() && day == m_listDay))
        return;
    ZetUseBadgeOnTheDay(*list, day);
    list->Open();
    m_listDay = day;
    // The reopened list needs the chosen filters again.
    ApplyFilter();
}

QDate TfmZetRptAnaFiltroDate::ChosenDay() const
{
    return rxdFine->Date();
}

void TfmZetRptAnaFiltroDate::buOkClick()
{
    // every chosen person is reconciled for the day: without a day there is nothing to prepare
    const QDate day = ChosenDay();
    if (!day.isValid()) {
        QzMessageDlg(QStringLiteral("Indicare il giorno da stampare."), mtWarning, mbOK);
        ModalResult = 0;
        rxdFine->setFocus();
        return;
    }
    // The base handler runs before the preparation, so ModalResult can still be put back to 0
    // below if a person fails.
    TfmzetAnaMultiSelect::buOkClick();
    QzQueryCollection *list = xqcMultiSelect();
    if (!list)
        return;
    QList<int> rows = SelectedRows();
    // Choosing nobody means everybody the filter shows.
    if (rows.isEmpty())
        rows = VisibleRows();
    if (rows.isEmpty())
        return;
    QString failure;
    {
        // The inner block ends the wait window's life before the error message appears.
        TfmQzWait wait(QApplication::activeWindow());
        wait.SetMessage(QStringLiteral("Preparazione del giorno in corso..."));
        // The range counts from 0: five people give 0 to 4.
        wait.SetRange(0, rows.size() - 1);
        wait.ShowWait();
        try {
            for (int r : rows) {
                list->SetRecNo(r);
                PrepareDay(list->Value(r, QStringLiteral("IANAID")).toInt(), day);
                wait.StepBy(1);
            }
        } catch (const QzError &e) {
            // The first QzError ends the loop, so the people after that row are not prepared; its
            // text is kept until the wait window has closed.
            failure = e.message();
        }
        wait.CloseWait();
    }
    // the days prepared before the failure stay; the dialog stays open
    if (!failure.isEmpty()) {
        QzMessageDlg(failure, mtError, mbOK);
        ModalResult = 0;
    }
}
