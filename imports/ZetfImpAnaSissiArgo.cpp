/*
 * Shows the staff read from an external school product in a ticked list and imports or updates the
 * ticked people. The data module's SourceKind selects the connection and the queries; the reading
 * starts once, just after the first show, and fills one list row per person, with hidden columns
 * carrying the raw fields. The import later works from those row texts alone, since the source is
 * disconnected as soon as the list is read. Accepting the dialog runs the import from CanClose,
 * and a flag keeps the dialog open until the run is over. SourceKind must be set before the dialog
 * is built and is cleared when it closes.
 */
#include "imports/ZetfImpAnaSissiArgo.h"
#include "imports/ZetmImpOtherSource.h"
#include "imports/ZetuImpLog.h"
#include "suite/QzAdoQuery.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

// Hands the class registry a factory under this name at program start, so the dialog can be
// created from the text alone.
static QzRegisterClass regImpAnaSissiArgo(QStringLiteral("TfmZetImpAnaSissiArgo"),
                                          [](QWidget *p) -> QWidget * { return new TfmZetImpAnaSissiArgo(p); });

namespace {
// kept for the whole run of the program, not per dialog
int g_sortColumn = 0;
// With these starting values a first click on column 0 flips the direction and sorts ascending,
// while a first click on another column sorts descending.
bool g_sortAscending = false;

// An absent data module reads as an empty kind, which matches neither product.
QString kind() { return dmZetImpOtherSource ? dmZetImpOtherSource->SourceKind : QString(); }

// A null field becomes an empty text, so the list rows never need to tell null from empty.
QString text(TQzAdoQuery *q, const char *field)
{
    const QVariant v = q->FieldByName(QString::fromLatin1(field));
    return v.isNull() ? QString() : v.toString();
}

// Tied to a scope so that the cursor also comes back when a query throws in the middle of the
// reading.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}

int TfmZetImpAnaSissiArgo::SortColumn() { return g_sortColumn; }
bool TfmZetImpAnaSissiArgo::SortAscending() { return g_sortAscending; }
void TfmZetImpAnaSissiArgo::ResetSortState()
{
    g_sortColumn = 0;
    g_sortAscending = false;
}

TfmZetImpAnaSissiArgo::TfmZetImpAnaSissiArgo(QWidget *parent) : TfmQzOkCancDlg(parent)
{
    setObjectName(QStringLiteral("fmZetImpAnaSissiArgo"));
    resize(860, 600);

    lbLettura = new QLabel(Body());
    lbLettura->setObjectName(QStringLiteral("lbLettura"));
    lbLettura->setAlignment(Qt::AlignCenter);
    QFont f = lbLettura->font();
    f.setBold(true);
    lbLettura->setFont(f);
    QPalette pal = lbLettura->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    lbLettura->setPalette(pal);

    auto *lbSeleziona = new QLabel(QStringLiteral("Seleziona : "), Body());
    lbSeleziona->setObjectName(QStringLiteral("lbSeleziona"));
    xacSelectAll = new QAction(QStringLiteral("Tutti"), this);
    xacSelectAll->setObjectName(QStringLiteral("xacSelectAll"));
    xacNessuno = new QAction(QStringLiteral("Nessuno"), this);
    xacNessuno->setObjectName(QStringLiteral("xacNessuno"));
    xacInverti = new QAction(QStringLiteral("Inverti selezione"), this);
    xacInverti->setObjectName(QStringLiteral("xacInverti"));
    auto *tools = new QHBoxLayout;
    tools->addWidget(lbSeleziona);
    for (QAction *a : {xacSelectAll, xacNessuno, xacInverti}) {
        auto *b = new QToolButton(Body());
        b->setDefaultAction(a);
        b->setObjectName(QStringLiteral("tb") + a->objectName());
        tools->addWidget(b);
    }
    tools->addStretch(1);
    connect(xacSelectAll, &QAction::triggered, this, &TfmZetImpAnaSissiArgo::xacSelectAllExecute);
    connect(xacNessuno, &QAction::triggered, this, &TfmZetImpAnaSissiArgo::xacNessunoExecute);
    connect(xacInverti, &QAction::triggered, this, &TfmZetImpAnaSissiArgo::xacInvertiExecute);

    lvAnaDipSissiArgo = new QTreeWidget(Body());
    lvAnaDipSissiArgo->setObjectName(QStringLiteral("lvAnaDipSissiArgo"));
    lvAnaDipSissiArgo->setRootIsDecorated(false);
    lvAnaDipSissiArgo->setUniformRowHeights(true);
    lvAnaDipSissiArgo->setSortingEnabled(false);
    lvAnaDipSissiArgo->setColumnCount(colCount);
    lvAnaDipSissiArgo->setHeaderLabels({QStringLiteral("Dipendente"), QStringLiteral("Data nascita"), QStringLiteral("source_type"),
                                        QStringLiteral("source_ident"), QStringLiteral("cognome"), QStringLiteral("nome"),
                                        QStringLiteral("sesso"), QStringLiteral("codice_fiscale"), QStringLiteral("codcata_comnasc"),
                                        QStringLiteral("Matricola"), QStringLiteral("Già presente"),
                                        QStringLiteral("FindAnagraficaQzdb"), QStringLiteral("IdAna")});
    // a little wider than the date so the sort mark leaves the caption whole
    const int widths[colCount] = {400, 100, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0, 0};
    for (int c = 0; c < colCount; ++c) {
        // Width 0 marks a column that only carries data for ImportRow. It is hidden, not left out,
        // because the enum values are used as column indexes.
        if (widths[c] == 0)
            lvAnaDipSissiArgo->setColumnHidden(c, true);
        else
            lvAnaDipSissiArgo->setColumnWidth(c, widths[c]);
    }
    lvAnaDipSissiArgo->header()->setSectionsClickable(true);
    // The rows come in query order at first, so no sort mark is shown until a caption is clicked.
    lvAnaDipSissiArgo->header()->setSortIndicatorShown(false);
    connect(lvAnaDipSissiArgo->header(), &QHeaderView::sectionClicked, this,
            &TfmZetImpAnaSissiArgo::lvAnaDipSissiArgoColumnClick);

    auto *lbHint = new QLabel(QStringLiteral("Per eseguire un ordinamento clicca sull' intestazione della colonna di interesse."), Body());
    lbHint->setObjectName(QStringLiteral("lbHint"));

    Gauge1 = new QProgressBar(Body());
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setMinimum(0);
    Gauge1->setValue(0);

    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lbLettura);
    layout->addLayout(tools);
    layout->addWidget(lvAnaDipSissiArgo, 1);
    layout->addWidget(lbHint);
    layout->addWidget(Gauge1);

    // Comes last because it writes into lbLettura, and its message box runs an event loop while
    // the dialog is not yet shown.
    FormCreate();
}

void TfmZetImpAnaSissiArgo::FormCreate()
{
    // The kind is read here for the captions and again in FormActivate for the queries, so it must
    // not change in between.
    const QString k = kind();
    setWindowTitle(QStringLiteral("Importazione anagrafiche dipendenti da ") + k + QStringLiteral("."));
    lbLettura->setText(QStringLiteral("LETTURA DATI DA ") + k.toUpper() + QStringLiteral(" IN CORSO: ATTENDERE."));
    QzMessageDlg(QStringLiteral("Questa procedura importerà da ") + k + QStringLiteral(" i dati anagrafici dei dipendenti selezionati."),
                 mtInformation, mbOK);
}

void TfmZetImpAnaSissiArgo::showEvent(QShowEvent *e)
{
    TfmQzOkCancDlg::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored, and must not start the reading.
    if (!m_activated && !e->spontaneous())
        // after the dialog has painted, so the reading status shows while the product is read
        QTimer::singleShot(0, this, &TfmZetImpAnaSissiArgo::FormActivate);
}

// Relies on colGiaPresente being filled already, so addRow calls it after setting the texts. The
// colour is set once and travels with the item when the list is sorted.
void TfmZetImpAnaSissiArgo::lvAnaDipSissiArgoCustomDrawItem(QTreeWidgetItem *item)
{
    if (item->text(colGiaPresente) != QStringLiteral("Sì"))
        return;
    // the green of a known person ($00FF05 in blue-green-red order)
    const QBrush known(QColor(5, 255, 0));
    for (int c = 0; c < colCount; ++c)
        item->setBackground(c, known);
}

// Turns the current record of AdoQAnagrafe into one list row. FormActivate calls it for each
// record and moves the cursor itself.
void TfmZetImpAnaSissiArgo::addRow()
{
    TdmZetImpOtherSource *dm = dmZetImpOtherSource;
    TQzAdoQuery *q = dm->AdoQAnagrafe;
    const QString cognome = text(q, "cognome"), nome = text(q, "nome");
    auto *item = new QTreeWidgetItem;
    item->setText(colDipendente, cognome + QStringLiteral("  ") + nome);
    item->setText(colDataNascita, text(q, "data_nascita"));
    item->setText(colSourceType, text(q, "source_type"));
    item->setText(colSourceIdent, text(q, "source_ident"));
    item->setText(colCognome, cognome);
    item->setText(colNome, nome);
    item->setText(colSesso, text(q, "sesso"));
    item->setText(colCodiceFiscale, text(q, "codice_fisc"));
    const QString cata = text(q, "codcata_comnasc");
    // A code longer than 4 characters is dropped whole, not cut, so a wrong but plausible code
    // never reaches the import.
    item->setText(colCodCata, cata.size() > 4 ? QString() : cata);
    const QString matricola = text(q, "matricola");
    // Only SISSI numbers are normalised. The test uses the record's own source_type, not the
    // dialog's SourceKind.
    item->setText(colMatricola, item->text(colSourceType) == QLatin1String("sissi") ? SissiMatricola(matricola) : matricola);

    QString match;
    int idAna = 0;
    // Fills match with the way the person was recognised and idAna with the registry id. An empty
    // match means unknown, and the id is then left out of the row.
    dm->FindKnownPerson(item->text(colSourceIdent), item->text(colSourceType), cognome, nome, item->text(colDataNascita),
                        match, idAna);
    item->setText(colGiaPresente, match.isEmpty() ? QStringLiteral("No") : QStringLiteral("Sì"));
    item->setText(colFindAnagrafica, match);
    item->setText(colIdAna, match.isEmpty() ? QString() : QString::number(idAna));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Nothing is ticked at first, so accepting the dialog straight away imports nobody.
    item->setCheckState(colDipendente, Qt::Unchecked);
    lvAnaDipSissiArgoCustomDrawItem(item);
    lvAnaDipSissiArgo->addTopLevelItem(item);
}

void TfmZetImpAnaSissiArgo::FormActivate()
{
    if (m_activated || !dmZetImpOtherSource)
        return;
    // Set before the reading begins, so a later call returns at once and the rows are not added
    // twice.
    m_activated = true;
    TdmZetImpOtherSource *dm = dmZetImpOtherSource;
    const QString k = kind();
    Gauge1->setMinimum(0);
    bool connected = false;
    // The kind must be exactly "sissi" or "argo" in lower case. Any other value leaves connected
    // false and ends in the failed connection text.
    if (k == QLatin1String("sissi")) {
        connected = dm->ConnectSissi();
        dm->AdoQcountAnagrafe->SQL = TdmZetImpOtherSource::SissiStaffCountSql();
        dm->AdoQAnagrafe->SQL = TdmZetImpOtherSource::SissiStaffSql();
        dm->AdoQcountAnagrafe->Connection = dm->SissiConnection;
        dm->AdoQAnagrafe->Connection = dm->SissiConnection;
    } else if (k == QLatin1String("argo")) {
        connected = dm->ConnectArgo();
        if (connected) {
            dm->AdoQcountAnagrafe->SQL = TdmZetImpOtherSource::ArgoStaffCountSql();
            dm->AdoQAnagrafe->SQL = TdmZetImpOtherSource::ArgoStaffSql();
            dm->AdoQcountAnagrafe->Connection = dm->ArgoConnection;
            dm->AdoQAnagrafe->Connection = dm->ArgoConnection;
        }
    }
    // Paints at once, because the loop below blocks the event loop.
    repaint();

    if (connected) {
        try {
            WaitCursor wait;
            dm->AdoQcountAnagrafe->Open();
            // The separate count query serves only to scale the gauge; the rows come from the
            // second query.
            Gauge1->setMaximum(std::max(0, dm->AdoQcountAnagrafe->FieldByName(QStringLiteral("nr")).toInt()));
            dm->AdoQcountAnagrafe->Close();
            dm->AdoQAnagrafe->Open();
            for (dm->AdoQAnagrafe->First(); !dm->AdoQAnagrafe->Eof(); dm->AdoQAnagrafe->Next()) {
                addRow();
                // Held at the maximum, so records beyond the counted number do not push the gauge
                // out of range.
                Gauge1->setValue(std::min(Gauge1->maximum(), Gauge1->value() + 1));
            }
            lbLettura->setText(QStringLiteral("SELEZIONARE I DIPENDENTI DA IMPORTARE/AGGIORNARE:"));
        } catch (const QzError &e) {
            // a list read in part would look like the whole staff
            lvAnaDipSissiArgo->clear();
            lbLettura->setText(QStringLiteral("LETTURA DATI DA ") + k.toUpper() + QStringLiteral(" NON RIUSCITA."));
            ZetImpLogLine(QStringLiteral("Lettura del personale da %1 non riuscita: %2").arg(k, e.message()));
            QzMessageDlg(QStringLiteral("Errore nella lettura dei dati del personale da ") + k + QStringLiteral(": ") + e.message(),
                         mtError, mbOK);
        }
    } else {
        lbLettura->setText(QStringLiteral("APERTURA CONNESSIONE CON SORGENTE DATI ") + k.toUpper() + QStringLiteral(" FALLITA."));
    }
    // Reached after success, a QzError and a failed connection alike. The rows hold copies of all
    // texts, so the import does not need the source again.
    dm->DisconnectSources();
    dm->AdoQAnagrafe->Close();
    dm->AdoQcountAnagrafe->Close();
    Gauge1->setValue(0);
    Gauge1->hide();
}

// Strips leading zeros, then fits the number into 10 characters. "000123/A" gives "123/A", and the
// slash stays because the text is short enough. "00012345678/90" becomes "12345678/90" with 11
// characters, then "1234567890" without the slash. A number still longer than 10 is returned
// empty, not cut, and one made only of zeros ends up empty too.
QString TfmZetImpAnaSissiArgo::SissiMatricola(const QString &read)
{
    QString m = read;
    if (m.isEmpty())
        return m;
    int i = 0;
    while (i < m.size() && m.at(i) == QLatin1Char('0'))
        ++i;
    m = m.mid(i);
    if (m.size() > 10)
        m.remove(QLatin1Char('/'));
    if (m.size() > 10)
        m.clear();
    return m;
}

int TfmZetImpAnaSissiArgo::CompareRows(const QTreeWidgetItem *a, const QTreeWidgetItem *b, int column)
{
    // Built once, on the first comparison, since making a collator for each pair of rows would be
    // costly.
    static QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a->text(column), b->text(column));
}

void TfmZetImpAnaSissiArgo::lvAnaDipSissiArgoColumnClick(int column)
{
    // A second click on the same column turns the direction round; a click on another column keeps
    // the current direction.
    if (column == g_sortColumn)
        g_sortAscending = !g_sortAscending;
    else
        g_sortColumn = column;
    // takeTopLevelItem passes ownership to this list, and the items must all go back into the tree
    // below. Their ticks and colours live in the items and survive the move.
    QList<QTreeWidgetItem *> items;
    while (lvAnaDipSissiArgo->topLevelItemCount() > 0)
        items << lvAnaDipSissiArgo->takeTopLevelItem(0);
    const bool ascending = g_sortAscending;
    // The stable sort keeps rows with equal texts in their former order, so sorting by one column
    // and then another gives a nested order.
    std::stable_sort(items.begin(), items.end(), [column, ascending](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        const int r = CompareRows(a, b, column);
        // Descending tests r > 0 and not the negation of r < 0: equal rows must compare as false
        // both ways, or the sort has no valid ordering.
        return ascending ? r < 0 : r > 0;
    });
    lvAnaDipSissiArgo->addTopLevelItems(items);
    lvAnaDipSissiArgo->header()->setSortIndicatorShown(true);
    lvAnaDipSissiArgo->header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TfmZetImpAnaSissiArgo::xacSelectAllExecute()
{
    for (int i = 0; i < lvAnaDipSissiArgo->topLevelItemCount(); ++i)
        lvAnaDipSissiArgo->topLevelItem(i)->setCheckState(colDipendente, Qt::Checked);
}

void TfmZetImpAnaSissiArgo::xacNessunoExecute()
{
    for (int i = 0; i < lvAnaDipSissiArgo->topLevelItemCount(); ++i)
        lvAnaDipSissiArgo->topLevelItem(i)->setCheckState(colDipendente, Qt::Unchecked);
}

void TfmZetImpAnaSissiArgo::xacInvertiExecute()
{
    for (int i = 0; i < lvAnaDipSissiArgo->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = lvAnaDipSissiArgo->topLevelItem(i);
        // Each row is turned on its own, so with 3 of 10 rows ticked the other 7 are ticked
        // afterwards.
        it->setCheckState(colDipendente, it->checkState(colDipendente) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// Rebuilds the person from the row's texts, mostly hidden columns. ImportOtherSourcePerson takes
// many texts in a row, so a swapped pair would still compile: keep the order in step with its
// declaration.
QString TfmZetImpAnaSissiArgo::ImportRow(QTreeWidgetItem *item)
{
    bool ok = false;
    int idAna = item->text(colIdAna).toInt(&ok);
    // The id text is empty for an unknown person, which gives 0.
    if (!ok)
        idAna = 0;
    return dmZetImpOtherSource->ImportOtherSourcePerson(
        item->text(colCognome), item->text(colNome), item->text(colDataNascita), item->text(colCodiceFiscale),
        item->text(colCodCata), item->text(colSesso), item->text(colSourceIdent), item->text(colSourceType),
        item->text(colMatricola), item->text(colGiaPresente), item->text(colFindAnagrafica), idAna);
}

void TfmZetImpAnaSissiArgo::buOkClick()
{
    // Blocks done and CanClose. The error boxes inside the loop run their own event loop, so a
    // close request can arrive in the middle of the import.
    m_importing = true;
    buOk->setEnabled(false);
    buCancel->setEnabled(false);
    lbLettura->setText(QStringLiteral("IMPORTAZIONE/AGGIORNAMENTO DATI IN CORSO: ATTENDERE."));
    const int rows = lvAnaDipSissiArgo->topLevelItemCount();
    // At least 1, because a QProgressBar with minimum and maximum both 0 shows a busy animation
    // instead of a value.
    Gauge1->setMaximum(std::max(1, rows));
    Gauge1->setValue(0);
    Gauge1->show();
    QStringList notices;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int i = 0; i < rows; ++i) {
        QTreeWidgetItem *item = lvAnaDipSissiArgo->topLevelItem(i);
        if (item->checkState(colDipendente) == Qt::Checked) {
            // A QzError is reported for its own row and the loop goes on. Rows imported before it
            // are not undone here.
            try {
                const QString notice = ImportRow(item);
                if (!notice.isEmpty())
                    notices << notice;
            } catch (const QzError &e) {
                // The wait cursor is lifted for the message and set again afterwards, which keeps
                // the single restore after the loop balanced.
                QApplication::restoreOverrideCursor();
                QzMessageDlg(QStringLiteral("ERRORE NELL'INSERIMENTO DATI DI ") + item->text(colCognome) + QLatin1Char(' ')
                                 + item->text(colNome) + QStringLiteral(" nato il ") + item->text(colDataNascita)
                                 + QStringLiteral("\nLA PROCEDURA PROSEGUIRA' COL DIPENDENTE SUCCESSIVO.\n\n"
                                                  "Codice errore da comunicare ad Pratoverde: ")
                                 + e.message(),
                             mtError, mbOK);
                QApplication::setOverrideCursor(Qt::WaitCursor);
                continue;
            }
        }
        Gauge1->setValue(std::min(Gauge1->maximum(), Gauge1->value() + 1));
    }
    QApplication::restoreOverrideCursor();
    if (!notices.isEmpty()) {
        // Keeps the message box to a usable height: 18 notices give 15 lines and "... e altri 3
        // dipendenti."
        constexpr int shown = 15;
        QString text = QStringLiteral("Dati importati con queste avvertenze:\n\n") + QStringList(notices.mid(0, shown)).join(QLatin1Char('\n'));
        if (notices.size() > shown)
            text += QStringLiteral("\n... e altri %1 dipendenti.").arg(notices.size() - shown);
        QzMessageDlg(text, mtWarning, mbOK);
    }
    QzMessageDlg(QStringLiteral("Operazione conclusa"), mtInformation, mbOK);
    // Cleared only after the last message, since a close request during one of the boxes above
    // must still be refused.
    m_importing = false;
}

// The import runs here as part of accepting the dialog. It returns true even when single rows
// failed, as those were already reported; false is only the answer to a second request during a
// run.
bool TfmZetImpAnaSissiArgo::CanClose()
{
    if (m_importing)
        return false;
    buOkClick();
    return true;
}

void TfmZetImpAnaSissiArgo::FormClose()
{
    if (dmZetImpOtherSource) {
        dmZetImpOtherSource->DisconnectSources();
        // Clears the shared selection, so whoever opens an import next has to set the kind first.
        dmZetImpOtherSource->SourceKind.clear();
    }
}

void TfmZetImpAnaSissiArgo::done(int r)
{
    // A dropped request is not remembered: the user has to close again after the run.
    if (m_importing)
        return;
    FormClose();
    TfmQzOkCancDlg::done(r);
}
