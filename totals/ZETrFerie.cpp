/*
 * Shows and edits the holiday record of one person in one school year. The constructor binds the
 * query to a form on the detail page and removes the grid that the base class offers. OpenFerie
 * loads a person and year; DataChange then sets the switches and recomputes the totals, which are
 * shown but not stored. A click on a switch goes through write, which edits, saves and refreshes
 * in one step, whereas typed numbers wait for the normal post.
 */
#include "totals/ZETrFerie.h"
#include "reconciliation/ZetuFerieCount.h"
#include "suite/QzDBEdits.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "totals/ZetuFerie.h"
#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

namespace {
// Null and blank both count as zero days, so a record filled in only partly still gives totals.
double realOf(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty() ? 0.0 : v.toDouble(); }

// Builds a right-aligned number edit bound to one field. The readOnly given here is final for the
// days taken; for the three entitlement edits showSwitches sets it again at each refresh.
TQzDBEdit *daysEdit(QWidget *parent, const char *name, TQzDataSource *src, const char *field, bool readOnly)
{
    auto *e = new TQzDBEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetKind(TQzDBEdit::ekFloat);
    e->SetDataSource(src, QLatin1String(field));
    e->SetReadOnlyAlways(readOnly);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(90);
    return e;
}
}

TfrZETFerie::TfrZETFerie(QWidget *parent) : TfrQzDBRWGrid(parent)
{
    xqcQFerie = new QzQueryCollection(this);
    xqcQFerie->setObjectName(QStringLiteral("xqcQFerie"));
    // The inner joins add no columns but act as a filter: a holiday record whose person or school
    // year is not in its own table is not shown.
    xqcQFerie->SelectSQL = QStringLiteral(
        "SELECT F.IFEZID, F.IFEZUSE, F.IFEZAGGPER, F.FFEZVAL, F.FFEZGODUTE, F.FFEZRES, F.IFEZATAFIVEDAY, F.FFEZFBVAL, "
        "F.FFEZFBGODUTE FROM TFEZ_FERIETALMERO F "
        "INNER JOIN TANA_ANAGRAFICHE A ON A.IANAID = F.IANAID "
        "INNER JOIN TANS_ANNISCOLAST S ON S.IANSID = F.IANSID "
        "WHERE F.IANAID = :IANAID AND F.IANSID = :IANSID");
    xqcQFerie->SetTableName(QStringLiteral("TFEZ_FERIETALMERO"));
    xqcQFerie->SetKeyField(QStringLiteral("IFEZID"));
    xqcQFerie->InsertSQL = {QStringLiteral(
        "INSERT INTO TFEZ_FERIETALMERO (IFEZID, IANAID, IANSID, IFEZUSE, IFEZAGGPER, FFEZVAL, FFEZGODUTE, FFEZRES, "
        "IFEZATAFIVEDAY, FFEZFBVAL, FFEZFBGODUTE) VALUES (:QZGENID, :IANAID, :IANSID, :IFEZUSE, :IFEZAGGPER, :FFEZVAL, "
        ":FFEZGODUTE, :FFEZRES, :IFEZATAFIVEDAY, :FFEZFBVAL, :FFEZFBGODUTE)")};
    // The record is one per person and year: an existing one is updated, never copied.
    xqcQFerie->UpdateSQL = {QStringLiteral(
        "UPDATE TFEZ_FERIETALMERO SET IFEZUSE = :IFEZUSE, IFEZAGGPER = :IFEZAGGPER, FFEZVAL = :FFEZVAL, "
        "FFEZGODUTE = :FFEZGODUTE, FFEZRES = :FFEZRES, IFEZATAFIVEDAY = :IFEZATAFIVEDAY, FFEZFBVAL = :FFEZFBVAL, "
        "FFEZFBGODUTE = :FFEZFBGODUTE WHERE IFEZID = :QZCURRID")};
    // Keys of 0 stand for no person until OpenFerie supplies real ones.
    xqcQFerie->SetParam(QStringLiteral("IANAID"), 0);
    xqcQFerie->SetParam(QStringLiteral("IANSID"), 0);
    // The SELECT does not return the person and the year, so an insert has to take them from AnaId
    // and AnsId. An update finds its row by IFEZID and needs neither.
    connect(xqcQFerie, &QzQueryCollection::QzBeforeExec, this, [this](QzExecInfo &info) {
        if (info.kind == QzExecInfo::Insert) {
            SetFieldValue(info, QStringLiteral("IANAID"), AnaId);
            SetFieldValue(info, QStringLiteral("IANSID"), AnsId);
        }
    });
    SetDataSet(xqcQFerie);
    // the record shows on the detail page only
    QList<Column> hidden;
    for (const QString &f : {"IFEZID", "IFEZUSE", "IFEZAGGPER", "FFEZVAL", "FFEZGODUTE", "FFEZRES", "IFEZATAFIVEDAY",
                             "FFEZFBVAL", "FFEZFBGODUTE"})
        hidden << Column{f, QString(), -1, false};
    SetColumns(hidden);

    // Records are created through the enabling dialog, as the notice below tells the user. The
    // actions are disabled as well as hidden, so a shortcut cannot trigger them either.
    for (QAction *a : {xacInsert, xacDelete}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    // removeTab takes the page off the tab widget without deleting it, so tsGrid remains a valid
    // object. With one page left, the tab bar has nothing to offer.
    pcMain->removeTab(pcMain->indexOf(tsGrid));
    pcMain->tabBar()->hide();
    ShowDetailPage();

    QFormLayout *f = DetailForm();
    lbNoRecord = new QLabel(QStringLiteral("Nessuna scheda ferie per questo dipendente nell'anno scolastico: "
                                           "usare \"Abilitazioni\" per crearla."), tsDetail);
    lbNoRecord->setObjectName(QStringLiteral("lbNoRecord"));
    lbNoRecord->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    f->addRow(lbNoRecord);
    xdbckUse = new QCheckBox(QStringLiteral("Usa gestione ferie"), tsDetail);
    xdbckUse->setObjectName(QStringLiteral("xdbckUse"));
    f->addRow(xdbckUse);
    xdbckAggPer = new QCheckBox(QStringLiteral("Aggiorna ferie prelevandole dal programma del Personale Pratoverde"), tsDetail);
    xdbckAggPer->setObjectName(QStringLiteral("xdbckAggPer"));
    f->addRow(xdbckAggPer);
    xdbeOreDisp = daysEdit(tsDetail, "xdbeOreDisp", xdsMain, "FFEZVAL", false);
    f->addRow(QStringLiteral("Ferie Disponibili :"), xdbeOreDisp);
    xdbeOreRes = daysEdit(tsDetail, "xdbeOreRes", xdsMain, "FFEZRES", false);
    f->addRow(QStringLiteral("Ferie residue a.s. precedente :"), xdbeOreRes);
    xdbeOerDispfestB = daysEdit(tsDetail, "xdbeOerDispfestB", xdsMain, "FFEZFBVAL", false);
    f->addRow(QStringLiteral("Festività (b) Disponibili :"), xdbeOerDispfestB);
    {
        auto *row = new QWidget(tsDetail);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        // Days taken are counted from the attendance records, so neither of these two fields can
        // be typed.
        xdbeOreGod = daysEdit(row, "xdbeOreGod", xdsMain, "FFEZGODUTE", true);
        xdbeFbgod = daysEdit(row, "xdbeFbgod", xdsMain, "FFEZFBGODUTE", true);
        lbTot = new QLabel(QStringLiteral("0"), row);
        lbTot->setObjectName(QStringLiteral("lbTot"));
        h->addWidget(xdbeOreGod);
        h->addWidget(new QLabel(QStringLiteral("+"), row));
        h->addWidget(xdbeFbgod);
        h->addWidget(new QLabel(QStringLiteral("="), row));
        h->addWidget(lbTot);
        h->addStretch(1);
        f->addRow(QStringLiteral("Ferie + Festività (b) godute (risultanti da quadratura) :"), row);
    }
    {
        auto *row = new QWidget(tsDetail);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        xdbckATA5Day = new QCheckBox(QStringLiteral("L' orario di servizio è A.T.A. su 5 giorni,"), row);
        xdbckATA5Day->setObjectName(QStringLiteral("xdbckATA5Day"));
        lbATA5Day = new QLabel(QStringLiteral("i giorni di ferie + festività (b) goduti sono : "), row);
        lbATA5Day->setObjectName(QStringLiteral("lbATA5Day"));
        lbATA5DayValue = new QLabel(QStringLiteral("0"), row);
        lbATA5DayValue->setObjectName(QStringLiteral("lbATA5DayValue"));
        h->addWidget(xdbckATA5Day);
        h->addWidget(lbATA5Day);
        h->addWidget(lbATA5DayValue);
        h->addStretch(1);
        f->addRow(row);
    }
    lbTotValue = new QLabel(QStringLiteral("0"), tsDetail);
    lbTotValue->setObjectName(QStringLiteral("lbTotValue"));
    f->addRow(QStringLiteral("Monte giorni di ferie (Disponibili + Residue + Festività (b)) :"), lbTotValue);
    lbrestantiValue = new QLabel(QStringLiteral("0"), tsDetail);
    lbrestantiValue->setObjectName(QStringLiteral("lbrestantiValue"));
    lbrestantiValue->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    f->addRow(QStringLiteral("Giorni di ferie e festività (b) rimanenti (Monte giorni - Godute) :"), lbrestantiValue);

    // The signal is clicked and not toggled: setChecked does not raise it, so loading a record
    // into the form never writes it back.
    connect(xdbckUse, &QCheckBox::clicked, this, [this](bool on) { xacUseFerieExecute(on); });
    connect(xdbckAggPer, &QCheckBox::clicked, this, [this](bool on) { xacAggFerieExecute(on); });
    connect(xdbckATA5Day, &QCheckBox::clicked, this, [this](bool on) { xacAta5DayExecute(on); });
    // All widgets exist now, so this first refresh shows the state without a record: switches
    // disabled and totals at zero.
    DataChange();
}

// The one place where day counts become text, so the four total labels always use the same format.
QString TfrZETFerie::DaysText(double days)
{
    return QzDecimalText(days);
}

// Loads the record of a person and year, which may not exist: the form then shows zeros and the
// notice. The query is closed before its keys change and opened again with the new ones.
void TfrZETFerie::OpenFerie(int ianaid, int iansid)
{
    Guarded([&]() {
        xqcQFerie->Close();
        xqcQFerie->SetParam(QStringLiteral("IANAID"), ianaid);
        xqcQFerie->SetParam(QStringLiteral("IANSID"), iansid);
        xqcQFerie->Open();
    });
    // Set after the query, so the DataChange below is the one that judges the missing-record
    // notice for the new person. An insert would also take its keys from here.
    AnaId = ianaid;
    AnsId = iansid;
    DataChange();
}

void TfrZETFerie::DataChange()
{
    // lbrestantiValue is the last widget the constructor builds, so once it is set all the others
    // used below exist. A widget added after it would need this test moved.
    if (!lbrestantiValue)
        return;   // still constructing
    // The switches come from the record and not from the totals, so the two steps share nothing
    // but the current row.
    showSwitches();
    RecalcFerieTotals();
}

void TfrZETFerie::showSwitches()
{
    // True only with an open query, at least one row and a current one; otherwise no field may be
    // read.
    const bool has = xqcQFerie->Active() && !xqcQFerie->IsEmpty() && xqcQFerie->RecNo() >= 0;
    // Only a stored 1 switches a box on; null, 0 or no record leave it off.
    const auto flag = [&](const char *f) { return has && xqcQFerie->FieldByName(QLatin1String(f)).toInt() == 1; };
    // Without a person selected there is nothing to report, so the notice waits for a real AnaId.
    lbNoRecord->setVisible(!has && AnaId > 0);
    // Keeps the boxes silent while they take the stored values, so no listener mistakes a refresh
    // for a user's choice.
    for (QCheckBox *c : {xdbckUse, xdbckAggPer, xdbckATA5Day})
        c->blockSignals(true);
    xdbckUse->setChecked(flag("IFEZUSE"));
    xdbckAggPer->setChecked(flag("IFEZAGGPER"));
    xdbckATA5Day->setChecked(flag("IFEZATAFIVEDAY"));
    for (QCheckBox *c : {xdbckUse, xdbckAggPer, xdbckATA5Day})
        c->blockSignals(false);
    xdbckUse->setEnabled(has);
    // The other two switches depend on the first: with the management off they keep their stored
    // value but cannot be changed.
    xdbckAggPer->setEnabled(has && xdbckUse->isChecked());
    xdbckATA5Day->setEnabled(has && xdbckUse->isChecked());
    // entitlements taken from the personnel module are not typed
    for (TQzDBEdit *e : {xdbeOreDisp, xdbeOreRes, xdbeOerDispfestB})
        e->SetReadOnlyAlways(xdbckAggPer->isChecked());
    // The converted count of days matters only under the five-day schedule, so its caption and
    // value appear with that switch.
    lbATA5Day->setVisible(xdbckATA5Day->isChecked());
    lbATA5DayValue->setVisible(xdbckATA5Day->isChecked());
}

// Works out the totals from the current row and writes nothing. For example 20 days available, 5
// left over and 1 taken give a pool of 25 and 24 remaining. Without a record every input is 0, so
// figures of the previous person do not stay on screen.
void TfrZETFerie::RecalcFerieTotals()
{
    const bool has = xqcQFerie->Active() && !xqcQFerie->IsEmpty() && xqcQFerie->RecNo() >= 0;
    const auto v = [&](const char *f) { return has ? realOf(xqcQFerie->FieldByName(QLatin1String(f))) : 0.0; };
    const TZetFerieBalance b = FerieBalance(v("FFEZVAL"), v("FFEZRES"), v("FFEZFBVAL"), v("FFEZGODUTE"), v("FFEZFBGODUTE"),
                                            has && xqcQFerie->FieldByName(QStringLiteral("IFEZATAFIVEDAY")).toInt() == 1);
    lbTot->setText(DaysText(b.Godute));
    lbATA5DayValue->setText(DaysText(b.GoduteAta));
    lbTotValue->setText(DaysText(b.Monte));
    lbrestantiValue->setText(DaysText(b.Rimanenti));
}

// Runs change on the current record and saves it at once; false means nothing was saved. An edit
// already open is reused, so typed values not yet posted are saved together with the switch.
bool TfrZETFerie::write(const std::function<void()> &change)
{
    QzQueryCollection *ds = xqcQFerie;
    const bool ok = ds->Active() && !ds->IsEmpty() && Guarded([&]() {
        if (ds->state() == QzQueryCollection::dsBrowse)
            ds->Edit();
        change();
    }) && Save();
    // A refused save would leave the record in edit state with the new values, so they are dropped
    // here.
    if (!ok && ds->state() != QzQueryCollection::dsBrowse)
        ds->Cancel();
    // Needed after a failure too: the click has already flipped the box, and only this puts it
    // back to the stored value.
    DataChange();
    return ok;
}

// Switching the management on counts the days taken afresh, holidays and festività (b) separately,
// and overwrites both stored figures. Switching it off zeroes only the holidays: a record with 1
// and 2 days ends with 0 and 2. The count uses the query's own connection.
bool TfrZETFerie::xacUseFerieExecute(bool on)
{
    return write([&]() {
        xqcQFerie->SetFieldByName(QStringLiteral("IFEZUSE"), on ? 1 : 0);
        if (on) {
            xqcQFerie->SetFieldByName(QStringLiteral("FFEZGODUTE"), double(CountHolidayDaysTaken(AnaId, AnsId, false, xqcQFerie->Connection())));
            xqcQFerie->SetFieldByName(QStringLiteral("FFEZFBGODUTE"), double(CountHolidayDaysTaken(AnaId, AnsId, true, xqcQFerie->Connection())));
        } else {
            // festività days taken keep their value
            xqcQFerie->SetFieldByName(QStringLiteral("FFEZGODUTE"), 0.0);
        }
    });
}

// Switching on copies the personnel figures over whatever was typed. Switching off leaves the
// copied values in place, and the refresh in write makes the three edits open for typing again.
bool TfrZETFerie::xacAggFerieExecute(bool on)
{
    return write([&]() {
        xqcQFerie->SetFieldByName(QStringLiteral("IFEZAGGPER"), on ? 1 : 0);
        if (on) {
            double due = 0, festB = 0;
            // The days left over come back as the result, while due and festB are filled through
            // the parameters; all three are read before the first of them is set.
            const double left = ReadPersonnelFerie(AnaId, AnsId, due, festB, xqcQFerie->Connection());
            xqcQFerie->SetFieldByName(QStringLiteral("FFEZVAL"), due);
            xqcQFerie->SetFieldByName(QStringLiteral("FFEZRES"), left);
            xqcQFerie->SetFieldByName(QStringLiteral("FFEZFBVAL"), festB);
        }
    });
}

// Stores only the flag; the days taken stay as counted. The conversion happens when the totals are
// computed, so switching back restores the earlier figures.
bool TfrZETFerie::xacAta5DayExecute(bool on)
{
    return write([&]() { xqcQFerie->SetFieldByName(QStringLiteral("IFEZATAFIVEDAY"), on ? 1 : 0); });
}
