/*
 * Lookup dialog in which the user filters and sorts a dataset through a search field and picks a
 * row in a grid. The selected grid column decides both what Search filters and how applySortIndex
 * orders the rows. Keys of the field and of the grid views pass through eventFilter to handleKey,
 * which moves the focus between them. The caller supplies the dataset first and the columns after
 * it, then shows the dialog; accept or reject ends it.
 */
#include "loader/gvoFLookup.h"
#include "loader/gvoMLoader.h"
#include "loader/gvoUGridCols.h"
#include "suite/QzClientDataSet.h"
#include "suite/QzClientGrid.h"
#include "suite/QzColors.h"
#include "suite/QzMessageDlg.h"
#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Changes the background on a copy of the widget's own palette, so its other colours stay as they
// are.
void setBase(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}
}

TfmLookup::TfmLookup(QWidget *parent) : TfmQzDialog(parent)
{
    setObjectName(QStringLiteral("fmLookup"));
    setWindowTitle(QStringLiteral("Lookup-Table"));
    auto *lay = new QVBoxLayout(this);
    paSearch = new QWidget(this);
    paSearch->setObjectName(QStringLiteral("paSearch"));
    auto *sl = new QHBoxLayout(paSearch);
    sl->setContentsMargins(0, 0, 0, 0);
    auto *laFind = new QLabel(QStringLiteral("Trova:"), paSearch);
    edFind = new QLineEdit(paSearch);
    edFind->setObjectName(QStringLiteral("edFind"));
    laFind->setBuddy(edFind);
    sl->addWidget(laFind);
    sl->addWidget(edFind, 1);
    lay->addWidget(paSearch);

    grX = CreateGridPanel(this, paGrid);
    lay->addWidget(paGrid, 1);

    auto *paBottom = new QWidget(this);
    paBottom->setObjectName(QStringLiteral("paBottom"));
    // The whole bottom panel, radio buttons included, ignores the mouse, so the search mode is
    // switched from the keyboard with F9.
    paBottom->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *bl = new QHBoxLayout(paBottom);
    bl->setContentsMargins(0, 0, 0, 0);
    auto *legend = new QGridLayout;
    legend->setHorizontalSpacing(10);
    legend->setVerticalSpacing(1);
    const QList<QPair<QString, QString>> keys = {
        {QStringLiteral("<INVIO>"), QStringLiteral("Quando è selezionato il campo \"Trova\" esegue la ricerca, quando è selezionata la griglia conferma il dato")},
        {QStringLiteral("<ESC>"), QStringLiteral("Annulla l'operazione")},
        {QStringLiteral("<FRECCE DX e SX>"), QStringLiteral("Cambia colonna di ricerca")},
        {QStringLiteral("<FRECCE SU e GIU>"), QStringLiteral("Cambia riga")},
        {QStringLiteral("<CANC>"), QStringLiteral("Cancella campo di ricerca")},
        {QStringLiteral("<F5>"), QStringLiteral("Rilegge e aggiorna i valori della griglia")},
    };
    for (int i = 0; i < keys.size(); ++i) {
        auto *k = new QLabel(keys.at(i).first, paBottom);
        QFont f = k->font();
        f.setBold(true);
        k->setFont(f);
        auto *t = new QLabel(keys.at(i).second, paBottom);
        t->setWordWrap(true);
        legend->addWidget(k, i, 0, Qt::AlignTop);
        legend->addWidget(t, i, 1);
    }
    legend->setColumnStretch(1, 1);
    bl->addLayout(legend, 1);
    rgSearchMode = new QGroupBox(QStringLiteral(" <F9>  Cambia modalità di ricerca "), paBottom);
    rgSearchMode->setObjectName(QStringLiteral("rgSearchMode"));
    auto *rl = new QVBoxLayout(rgSearchMode);
    rbStartsWith = new QRadioButton(QStringLiteral("Parole che iniziano per..."), rgSearchMode);
    rbContains = new QRadioButton(QStringLiteral("Parole che contengono..."), rgSearchMode);
    rbStartsWith->setChecked(true);
    rl->addWidget(rbStartsWith);
    rl->addWidget(rbContains);
    bl->addWidget(rgSearchMode, 0, Qt::AlignTop);
    lay->addWidget(paBottom);

    acSelect = new QAction(QStringLiteral("Seleziona"), this);
    acSelect->setObjectName(QStringLiteral("acSelect"));
    acSelect->setToolTip(QStringLiteral("Conferma il valore selezionato"));
    acAbort = new QAction(QStringLiteral("Chiudi"), this);
    acAbort->setObjectName(QStringLiteral("acAbort"));
    acAbort->setToolTip(QStringLiteral("Chiude la finestra senza selezionare il valore"));
    // Mirrors the Enter key in handleKey: with the focus in the search field it searches,
    // elsewhere it confirms the row.
    connect(acSelect, &QAction::triggered, this, [this]() {
        if (edFind->hasFocus())
            Search();
        else
            accept();
    });
    connect(acAbort, &QAction::triggered, this, &QDialog::reject);

    m_initialFocus = edFind;
    edFind->installEventFilter(this);
    // The grid may consist of more than one view, and the one with the focus receives the keys, so
    // each view needs the filter.
    for (QTableView *v : grX->Views())
        v->installEventFilter(this);
    connect(grX, &TQzDBGrid::ColumnChanged, this, [this]() { applySortIndex(); });
}

int TfmLookup::SearchMode() const
{
    return rbContains->isChecked() ? 1 : 0;
}

// Any value other than 1 selects "starts with". The two buttons share a parent and exclude each
// other, so checking one clears the other.
void TfmLookup::SetSearchMode(int mode)
{
    (mode == 1 ? rbContains : rbStartsWith)->setChecked(true);
}

void TfmLookup::SetDataSet(TQzClientDataSet *ds)
{
    m_ds = ds;
    grX->SetDataSet(ds);
}

// Whatever standard exception the column layout raises leaves here as EGvoHardException, with the
// original text after the prefix. QzError is singled out because its message is already a QString.
void TfmLookup::SetColumns(const QString &columns)
{
    m_columns = columns;
    try {
        ArrangeCols();
    } catch (const std::exception &e) {
        const auto *qe = dynamic_cast<const QzError *>(&e);
        throw EGvoHardException(QStringLiteral("ArrangeCols FAULT --> %1")
                                    .arg(qe ? qe->message() : QString::fromLocal8Bit(e.what())));
    }
}

// Sizes the window from the total column width: 500 gives the minimum of 600, and 800 gives 850.
// The height is at least 420 but at most half the screen, so an 800 pixel screen yields 400. The
// window is centred sideways, with its top 50 pixels above the middle of the screen.
void TfmLookup::ArrangeCols()
{
    const int total = ArrangeGridColumns(grX, m_ds, m_columns, true);
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect sg = s ? s->availableGeometry() : QRect(0, 0, 1280, 800);
    const int w = qMax(total + 50, 600);
    const int h = qMin(qMax(height(), 420), sg.height() / 2);
    resize(w, h);
    move(qMax(0, sg.x() + (sg.width() - w) / 2), sg.y() + sg.height() / 2 - 50);
}

// Orders by the selected column, then by the first one to settle ties: with columns CODE and NAME,
// selecting NAME gives NAME, CODE, while selecting CODE gives CODE alone. An unchanged order is
// not set again.
void TfmLookup::applySortIndex()
{
    if (!m_ds || !m_ds->Active() || grX->ColumnCount() == 0)
        return;
    const QString cur = grX->ColumnAt(grX->SelectedIndex()).field;
    const QString first = grX->ColumnAt(0).field;
    QStringList fields{cur};
    if (first.compare(cur, Qt::CaseInsensitive) != 0)
        fields << first;
    if (m_ds->IndexFieldNames() != fields)
        m_ds->SetIndexFieldNames(fields);
    // the title of the column that orders (and is searched) shows it
    const int col = grX->SelectedIndex();
    // The arrow appears only where the column's index entry has its option set; the bounds test
    // covers a list shorter than the columns.
    const bool shown = col < grX->ColsIndex().size() && grX->ColsIndex().at(col).option;
    QHeaderView *h = grX->ScrollView()->horizontalHeader();
    h->setSortIndicatorShown(shown);
    if (shown)
        h->setSortIndicator(col, Qt::AscendingOrder);
}

void TfmLookup::showEvent(QShowEvent *e)
{
    TfmQzDialog::showEvent(e);
    if (m_initialFocus)
        m_initialFocus->setFocus();
    applySortIndex();
}

void TfmLookup::focusGrid()
{
    grX->FocusView()->setFocus();
}

// Signals a search that cannot run on the selected column. After 200 ms the field gets back the
// focus colour or the normal one, depending on where the focus is by then. Tying the timer to
// edFind cancels it if the field is destroyed first.
void TfmLookup::flashFind()
{
    setBase(edFind, QzBgrColor(0x0000FF));
    QTimer::singleShot(200, edFind, [this]() {
        setBase(edFind, edFind->hasFocus() ? QzBgrColor(0x80FFFF) : palette().color(QPalette::Base));
    });
}

void TfmLookup::Search()
{
    if (!m_ds || !m_ds->Active() || grX->ColumnCount() == 0)
        return;
    const QString field = grX->ColumnAt(grX->SelectedIndex()).field;
    const int c = m_ds->FieldIndex(field);
    // The filter is a text pattern, so a column of another type is refused with a flash and the
    // current filter stays.
    if (c < 0 || m_ds->FieldDefs().at(c).type != QzFieldType::String) {
        flashFind();
        return;
    }
    const QString text = edFind->text().toUpper();
    // Typing "ros" searches for ROS% in "starts with" mode and for %ROS% in "contains" mode.
    m_ds->SetFilterLike(field, SearchMode() == 1 ? QLatin1Char('%') + text + QLatin1Char('%') : text + QLatin1Char('%'));
    applySortIndex();
    // With at most one row left there is nothing more to narrow down, so the focus moves to the
    // grid, where Enter confirms.
    if (m_ds->RecordCount() <= 1)
        focusGrid();
}

bool TfmLookup::eventFilter(QObject *o, QEvent *e)
{
    if (o == edFind || grX->isAncestorOf(qobject_cast<QWidget *>(o))) {
        if (e->type() == QEvent::FocusIn)
            setBase(qobject_cast<QWidget *>(o), QzBgrColor(0x80FFFF));
        else if (e->type() == QEvent::FocusOut)
            qobject_cast<QWidget *>(o)->setPalette(QPalette());
        else if (e->type() == QEvent::KeyPress && handleKey(o, static_cast<QKeyEvent *>(e))) {
            QCoreApplication::processEvents();
            // A handled key stops here. When handleKey answers false, the event goes on and the
            // widget treats it as usual, which is how the arrows still work in the grid.
            return true;
        }
    }
    return TfmQzDialog::eventFilter(o, e);
}

// True means the key is consumed. Several keys depend on the focus: from the search field, the
// arrows, Home and End move the row or column and hand the focus to the grid, while in the grid
// they are left to the view.
bool TfmLookup::handleKey(QObject *o, QKeyEvent *k)
{
    const bool inFind = o == edFind;
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (inFind)
            Search();
        else
            accept();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home: case Qt::Key_End:
        if (!inFind)
            return false;
        if (m_ds) {
            if (k->key() == Qt::Key_Up) m_ds->Prior();
            else if (k->key() == Qt::Key_Down) m_ds->Next();
            else if (k->key() == Qt::Key_Home) m_ds->First();
            else m_ds->Last();
        }
        focusGrid();
        return true;
    case Qt::Key_Left: case Qt::Key_Right:
        if (!inFind)
            return false;
        focusGrid();
        // Changing the column makes the grid emit ColumnChanged, which reorders the rows through
        // applySortIndex.
        grX->SetSelectedIndex(grX->SelectedIndex() + (k->key() == Qt::Key_Left ? -1 : 1));
        return true;
    case Qt::Key_Delete:
        // Clears the text alone; the dataset keeps its filter until the next Search.
        edFind->clear();
        edFind->setFocus();
        return true;
    case Qt::Key_F5:
        // The reload callback is optional. If it fails with a QzError, the message is shown and
        // the dialog stays open.
        if (m_reload) {
            try {
                m_reload();
            } catch (const QzError &e) {
                QzMessageDlg(e.message(), mtError, mbOK);
            }
        }
        applySortIndex();
        focusGrid();
        return true;
    case Qt::Key_F9:
        // Switches the mode without searching again; the new mode applies from the next Enter.
        SetSearchMode(SearchMode() == 0 ? 1 : 0);
        edFind->setFocus();
        edFind->end(false);
        return true;
    default:
        break;
    }
    // A letter or digit typed in the grid is added to the search text and the focus follows it, so
    // typing can start anywhere. Ctrl combinations are left to the grid. The case follows Shift
    // alone, which does not affect the result because Search converts the text to upper case.
    if (!inFind && k->modifiers().testFlag(Qt::ControlModifier) == false) {
        const QString t = k->text();
        if (t.size() == 1 && t.at(0).isLetterOrNumber()) {
            edFind->setFocus();
            const bool shift = k->modifiers().testFlag(Qt::ShiftModifier);
            edFind->setText(edFind->text() + (shift ? t.toUpper() : t.toLower()));
            edFind->end(false);
            return true;
        }
    }
    return false;
}
