/*
 * Edits the service and absence types and checks them before they are stored. The constructor
 * binds the detail editors to xdsMain and hangs the checks on their OnValidate hooks, where an
 * empty text means accepted and any other text is the refusal. The code and description checks
 * depend on the state of the row, insert or edit, and ask the database through the two free
 * functions. The lookups share SetupTsaSearch, which tells them apart by pointer, and DataChange
 * shows or hides the Plus option to follow the flag of the current row.
 */
#include "masterdata/ZETrSrvAss.h"
#include "masterdata/ZETmTab.h"
#include "masterdata/ZetuFormParts.h"
#include "suite/QzConnection.h"
#include "suite/QzDBEdits.h"
#include "suite/QzSearchForm.h"
#include "suite/QzSql.h"
#include <QAction>
#include <QFormLayout>
#include <QLabel>

// Looks for the key of another row with the same code, among rows with neither DDELETE nor DEND
// set. If code 12 belongs to key 5, editing key 5 finds nothing and the code is free, while
// editing key 7 or inserting finds 5 and it is taken. Outside edit mode the key argument is
// ignored.
bool IsTsaCodFree(int code, int key, bool editMode, const QSqlDatabase &db)
{
    // A negative code is answered without a query; xdiTsaCodValidate passes -1 for a text that is
    // no number.
    if (code < 0)
        return true;
    QString sql = QStringLiteral(
        "SELECT TSA.ITSAID FROM TTSA_TIPOSERASS TSA WHERE TSA.DDELETE IS NULL AND TSA.DEND IS NULL "
        "AND TSA.ITSACOD = :ITSACOD");
    if (editMode)
        sql += QStringLiteral(" AND TSA.ITSAID <> :ITSAID");
    // Without a valid connection from the caller the query runs on the global one.
    QzQuery q(db.isValid() ? db : qqoQzGlobConn(), sql);
    q.bind(QStringLiteral("ITSACOD"), code);
    // The :ITSAID parameter exists only when the clause was appended above, so both steps must
    // keep the same condition.
    if (editMode)
        q.bind(QStringLiteral("ITSAID"), key);
    // No row found reads as 0, which means free; this relies on the keys being greater than 0.
    return q.scalar(0).toInt() <= 0;
}

// Both sides go through UPPER, so "Ferie" matches "FERIE". The CAST gives the parameter a definite
// type and length inside the function call. There is no filter on DDELETE or DEND and no key to
// leave out, so a stored row also matches its own description.
bool TsaDescriptionExists(const QString &description, const QSqlDatabase &db)
{
    QzQuery q(db.isValid() ? db : qqoQzGlobConn(), QStringLiteral(
        "SELECT COUNT(*) FROM TTSA_TIPOSERASS TSA WHERE UPPER(TSA.STSALDESC) = UPPER(CAST(:STSALDESC AS VARCHAR(255)))"));
    q.bind(QStringLiteral("STSALDESC"), description);
    return q.scalar(0).toInt() >= 1;
}

TfrZETSrvAss::TfrZETSrvAss(QWidget *parent) : TfrQzDBRWGrid(parent)
{
    setObjectName(QStringLiteral("frZETSrvAss"));
    QWidget *d = tsDetail;
    QFormLayout *form = DetailForm();

    xdiTsaCod = new TQzDBEdit(d);
    xdiTsaCod->setObjectName(QStringLiteral("xdiTsaCod"));
    xdiTsaCod->SetKind(TQzDBEdit::ekInteger);
    xdiTsaCod->SetDataSource(xdsMain, QStringLiteral("ITSACOD"));
    xdiTsaCod->OnValidate = [this](TQzDBEdit *, const QString &t) { return xdiTsaCodValidate(t); };
    form->addRow(QStringLiteral("Codice"), xdiTsaCod);

    xdeTsaLDesc = new TQzDBEdit(d);
    xdeTsaLDesc->setObjectName(QStringLiteral("xdeTsaLDesc"));
    xdeTsaLDesc->setMaxLength(100);
    xdeTsaLDesc->SetDataSource(xdsMain, QStringLiteral("STSALDESC"));
    xdeTsaLDesc->OnValidate = [this](TQzDBEdit *, const QString &t) { return xdeTsaLDescValidate(t); };
    form->addRow(QStringLiteral("Descrizione"), xdeTsaLDesc);

    // Each lookup made here is connected to SetupTsaSearch, which compares the sender with the
    // member pointers. A further lookup needs its own branch there, otherwise its search dialog
    // gets no layout.
    auto lookup = [this, d](const char *name, const QString &field) {
        auto *l = new TQzDBLookupEdit(d);
        l->setObjectName(QString::fromLatin1(name));
        l->SetDataSource(xdsMain, field);
        connect(l, &TQzDBLookupEdit::ShowSearchForm, this, &TfrZETSrvAss::SetupTsaSearch);
        return l;
    };
    xdblTgs = lookup("xdblTgs", QStringLiteral("ITGSID"));
    // The text must stay the second column, since SetupTsaSearch shows column 1 and hides the
    // others, here the key, STGSSDESC, ILOCKED and DDELETE.
    xdblTgs->SetLookup(QStringLiteral("select ITGSID, STGSLDESC, STGSSDESC, ILOCKED, DDELETE FROM TTGS_TIPOGEST "
                                      "WHERE ##WHERE##  AND (DDELETE IS NULL) ##ORDERBY##"),
                       QStringLiteral("ITGSID"), QStringLiteral("STGSLDESC"));
    // The label is kept as a member because its text is also the title of the search dialog and of
    // its column; changing it here changes all three.
    lbTgs = new QLabel(QStringLiteral("Modalita' di gestione"), d);
    lbTgs->setObjectName(QStringLiteral("lbTgs"));
    form->addRow(lbTgs, xdblTgs);

    xdblPreAss = lookup("xdblPreAss", QStringLiteral("IPREASSID"));
    xdblPreAss->SetLookup(QStringLiteral("select preass.ipreassid, preass.spresasssdesc from tpreass_preseasse preass "
                                         "WHERE ##WHERE##  AND preass.ddelete is null ##ORDERBY##"),
                          QStringLiteral("ipreassid"), QStringLiteral("spresasssdesc"));
    lbPreAss = new QLabel(QStringLiteral("Tipologia"), d);
    lbPreAss->setObjectName(QStringLiteral("lbPreAss"));
    form->addRow(lbPreAss, xdblPreAss);

    auto check = [this, d](const char *name, const QString &text, const QString &field) {
        auto *c = new TQzDBCheckBox(text, d);
        c->setObjectName(QString::fromLatin1(name));
        c->SetDataSource(xdsMain, field);
        return c;
    };
    xdbckFittizia = check("xdbckFittizia", QStringLiteral("Fittizia"), QStringLiteral("LTSAFITTIZIA"));
    form->addRow(xdbckFittizia);
    form->addRow(ZetRedNote(QStringLiteral("Se FITTIZIA è SPUNTATO i GIORNI/ORE di questo giustificativo NON VENGONO "
                                           "conteggiati in Ore Utili,Plus e Saldo."), d));

    xdbckIgnPrf = check("xdbckIgnPrf", QStringLiteral("Ignora Prf. quadratura"), QStringLiteral("LTSAIGNORPRFQUA"));
    form->addRow(xdbckIgnPrf);
    form->addRow(ZetRedNote(QStringLiteral("Se IGNORA PROFILO DI QUADRATURA è SPUNTATO ogni volta che questo giustificativo "
                                           "è presente in quadratura il programma concede\nlo straordinario anche se nel "
                                           "profilo di quadratura è disabilitato. Da utilizzare per inserire come "
                                           "giustificativo lo straordinario autorizzato."), d));

    xdbckPlusMinSaldo = check("xdbckPlusMinSaldo", QStringLiteral("Concedi Plus se < del saldo"),
                              QStringLiteral("LTSAPLUSMINSALDO"));
    form->addRow(xdbckPlusMinSaldo);
    // Kept as a member, unlike the other red notes, because acIgnPrfClickExecute hides it together
    // with its box.
    lbPlusMinSaldoNote = ZetRedNote(QStringLiteral("Se CONCEDI PLUS SE < DEL SALDO è SPUNTATO ogni volta che un "
                                                   "giustificativo ignora il profilo di quadratura\nconcede come SALDO il "
                                                   "valore del campo PLUS se quest'ultimo è minore della durata del "
                                                   "giustificativo."), d);
    lbPlusMinSaldoNote->setObjectName(QStringLiteral("lbPlusMinSaldoNote"));
    form->addRow(lbPlusMinSaldoNote);

    xdbckFerie = check("xdbckFerie", QStringLiteral("Giustificativo di tipo ferie"), QStringLiteral("LTSAISFERIE"));
    xdbckFerie->OnValidate = [this](TQzDBCheckBox *) { return xdbckFerieValidate(); };
    form->addRow(xdbckFerie);
    form->addRow(ZetRedNote(QStringLiteral("Da spuntare per i giustificativi di tipo Ferie se viene utilizzata la "
                                           "Gestione Ferie di RuvaRev"), d));
    xdbckFestB = check("xdbckFestB", QStringLiteral("Giustificativo di tipo festività (b)"), QStringLiteral("LTSAISFESTB"));
    form->addRow(xdbckFestB);
    form->addRow(ZetRedNote(QStringLiteral("Da spuntare per i giustificativi di tipo Festività (b) se viene utilizzata "
                                           "la Gestione Ferie di RuvaRev"), d));
    xdbckFerieImp = check("xdbckFerieImp", QStringLiteral("Giust. ferie in cui importare"), QStringLiteral("LTSAISFERIEIMP"));
    xdbckFerieImp->OnValidate = [this](TQzDBCheckBox *) { return xdbckFerieValidate(); };
    form->addRow(xdbckFerieImp);
    form->addRow(ZetRedNote(QStringLiteral("Da spuntare per il giustificativo di tipo Ferie in cui vanno importati i "
                                           "dati dal programma personale Pratoverde"), d));
    xdbckFestBImp = check("xdbckFestBImp", QStringLiteral("Giust. fest. (b) in cui importare"), QStringLiteral("LTSAISFETBIMP"));
    form->addRow(xdbckFestBImp);
    form->addRow(ZetRedNote(QStringLiteral("Da spuntare per il giustificativo di tipo Festività (b)  in cui vanno "
                                           "importati i dati dal programma personale Pratoverde"), d));

    xdblMaxDurata = lookup("xdblMaxDurata", QStringLiteral("ITSAMAXDURATA"));
    // The left join keeps the TOREMIN rows that have no matching minute. With two tables in the
    // statement, the search names set in SetupTsaSearch carry the alias ora.
    xdblMaxDurata->SetLookup(QStringLiteral("select ora.IOREMINID, ora.SOREMINSDESC from TOREMIN ora "
                                            "left join tmin_minuti mn on (mn.IMINID = ora.IMINID) "
                                            "WHERE ##WHERE## ##ORDERBY##"),
                             QStringLiteral("IOREMINID"), QStringLiteral("SOREMINSDESC"), QStringLiteral("SOREMINSDESC"));
    form->addRow(QStringLiteral("Durata massima"), xdblMaxDurata);
    form->addRow(ZetRedNote(QStringLiteral("Inserire i dati nel fomato Ore-Minuti(hh.mm):Se la DURATA MASSIMA è diversa "
                                           "da 00.00 il programma concederà\nautomaticamente come valore orario di questo "
                                           "giustificativo il valore qui impostato.\nSarà comunque possibile modificare "
                                           "manualmente tale valore."), d));

    acIgnPrfClick = new QAction(this);
    acIgnPrfClick->setObjectName(QStringLiteral("acIgnPrfClick"));
    connect(acIgnPrfClick, &QAction::triggered, this, &TfrZETSrvAss::acIgnPrfClickExecute);

    SetColumns({
        {QStringLiteral("ITSAID"), QString(), -1, false, QString()},
        {QStringLiteral("ITSACOD"), QStringLiteral("Cod"), -1, true, QStringLiteral("ITSACOD")},
        {QStringLiteral("STSALDESC"), QStringLiteral("Descrizione"), 200, true, QStringLiteral("STSALDESC")},
        {QStringLiteral("STSASDESC"), QString(), -1, false, QString()},
        {QStringLiteral("STGSSDESC"), QStringLiteral("Modalita' gestione"), 90, true, QStringLiteral("ITGSID")},
        {QStringLiteral("ITGSID"), QString(), -1, false, QString()},
        {QStringLiteral("IPREASSID"), QString(), -1, false, QString()},
        {QStringLiteral("LTSAGIUAUTO"), QString(), -1, false, QString()},
        {QStringLiteral("SPRESASSSDESC"), QStringLiteral("Tipo"), 80, true, QString()},
        {QStringLiteral("LTSAFITTIZIA"), QStringLiteral("Fittizia"), -1, true, QString()},
        {QStringLiteral("DSTART"), QString(), -1, false, QString()},
        {QStringLiteral("DEND"), QString(), -1, false, QString()},
        {QStringLiteral("DINSERT"), QString(), -1, false, QString()},
        {QStringLiteral("ILOCKED"), QString(), -1, false, QString()},
        {QStringLiteral("LTSAIGNORPRFQUA"), QStringLiteral("Ignora profilo quadratura"), 120, true, QString()},
        {QStringLiteral("LTSAISFERIE"), QStringLiteral("Ferie"), -1, true, QString()},
    });
    SetFormatter(&TdmZetTab::TsaFormatter);
    // the list shows the texts of the lookups, which only a new read brings
    SetRefreshAfterPost(true);
    // Brings the Plus option in line before a row is loaded: the new xdbckIgnPrf is unchecked, so
    // the box and its note start hidden. It has to come after both are created. Called from the
    // constructor, it runs this class's own DataChange.
    DataChange();
}

// The dialog must not be null. Columns are addressed by their position in the SELECT of each
// lookup, so a change to those statements has to be matched here.
void TfrZETSrvAss::SetupTsaSearch(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    // Goes over all columns, so one added to a statement later stays hidden and out of the search
    // until it is chosen here.
    auto only = [dialog](int visibleCol, const QString &title) {
        for (int i = 0; i < dialog->ColumnCount(); ++i) {
            dialog->SetColumnVisible(i, i == visibleCol);
            dialog->SetColumnSearchable(i, i == visibleCol);
        }
        dialog->SetColumnTitle(visibleCol, title);
    };
    if (sender == xdblTgs || sender == xdblPreAss) {
        const QString caption = (sender == xdblTgs ? lbTgs : lbPreAss)->text();
        dialog->setWindowTitle(caption);
        only(1, caption);
        dialog->SetFormWidth(200);
    } else if (sender == xdblMaxDurata) {
        dialog->setWindowTitle(QStringLiteral("Ore Minuti"));
        only(1, QStringLiteral("Ore Minuti"));
        // Has to follow the call of only(), which has just switched off the search on column 0.
        // The key stays hidden but can be searched.
        dialog->SetColumnSearchable(0, true);
        dialog->SetColumnSearchName(0, QStringLiteral("ora.IOREMINID"));
        dialog->SetColumnSearchName(1, QStringLiteral("ora.SOREMINSDESC"));
        dialog->SetSearchField(QStringLiteral("SOREMINSDESC"));
        dialog->SetFormWidth(250);
    }
}

// The checks run in a fixed order and the first failure is returned: code already taken, then
// missing type, then missing management mode. The two lookups are checked here through the row's
// fields, so their refusals are reported by the code editor.
QString TfrZETSrvAss::xdiTsaCodValidate(const QString &text)
{
    bool ok = false;
    int code = text.trimmed().toInt(&ok);
    // A text that is empty or not a number becomes -1, which IsTsaCodFree reports as free, so it
    // never gives the message about a code already assigned.
    if (!ok)
        code = -1;
    QzQueryCollection *ds = DataSet();
    const int state = xdsMain->State();
    bool free = true;
    // Only edit and insert query the database. Edit passes the row's own key so that an unchanged
    // code does not collide with itself; insert has no key to leave out and passes 0.
    if (state == QzQueryCollection::dsEdit)
        free = IsTsaCodFree(code, ds->FieldByName(QStringLiteral("ITSAID")).toInt(), true, ds->Connection());
    else if (state == QzQueryCollection::dsInsert)
        free = IsTsaCodFree(code, 0, false, ds->Connection());
    if (!free)
        return QStringLiteral("Codice Tipologia assegnato");
    if (ds && ds->FieldByName(QStringLiteral("IPREASSID")).isNull())
        return QStringLiteral("Inserire la tipologia");
    if (ds && ds->FieldByName(QStringLiteral("ITGSID")).isNull())
        return QStringLiteral("Inserire la modalita' di gestione");
    return QString();
}

// Runs only while inserting. TsaDescriptionExists cannot leave out the current row, so in edit an
// unchanged description would find itself and be refused.
QString TfrZETSrvAss::xdeTsaLDescValidate(const QString &text)
{
    if (xdsMain->State() != QzQueryCollection::dsInsert)
        return QString();
    if (TsaDescriptionExists(text, DataSet()->Connection()))
        return QStringLiteral("Non è possibile inserire una descrizione giustificativo già esistente. Riprovare.");
    return QString();
}

// Refuses only the pair: ferie alone, festività (b) alone or neither of them passes. It reads the
// boxes, not the row, so it judges what is on screen. Both xdbckFerie and xdbckFerieImp use it.
QString TfrZETSrvAss::xdbckFerieValidate()
{
    if (xdbckFerie->isChecked() && xdbckFestB->isChecked())
        return QStringLiteral("Impossibile salvare: il giustificativo non può essere contemporaneamente di tipo ferie e festività(b)");
    return QString();
}

// The Plus option is shown only while the reconciliation profile is ignored. Hiding it leaves its
// value as it was: the box is not cleared and stays bound to LTSAPLUSMINSALDO.
void TfrZETSrvAss::acIgnPrfClickExecute()
{
    const bool on = xdbckIgnPrf->isChecked();
    xdbckPlusMinSaldo->setVisible(on);
    lbPlusMinSaldoNote->setVisible(on);
}

// A newly loaded row can carry a different LTSAIGNORPRFQUA, so the visibility is worked out again
// each time.
void TfrZETSrvAss::DataChange()
{
    acIgnPrfClickExecute();
}
