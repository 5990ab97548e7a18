/*
 * Edits the time bands of a flexibility: their kind, application band and duration in minutes, the
 * last with a pair of arrows beside the field. An arrow click emits Changing and then, if the
 * position moved, Clicked; the frame answers by focusing the field and writing the new duration to
 * the record. In the other direction DataChange copies the record's duration into the arrows
 * without a signal, so the two do not call each other in a loop. The flexibility itself comes from
 * dmZETOrari->xqcFles, whose state decides whether a band may be added and which bands count as
 * duplicates.
 */
#include "masterdata/ZETrFasceFless.h"
#include "masterdata/ZETmOrari.h"
#include "suite/QzConnection.h"
#include "suite/QzDBEdits.h"
#include "suite/QzSearchForm.h"
#include "suite/QzSql.h"
#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// Returns the number of matching live bands, so 0 means the application band is free for this
// flexibility. Only mode 1 reads iFtaId.
int IsBandTaken(int iTffId, int iFlesId, int mode, int iFtaId)
{
    QString sql = QStringLiteral(
        "SELECT COUNT(*) FROM TFTA_FASCEFLESS FTA LEFT JOIN TTFF_TIPOFASCEF TFF ON (TFF.ITFFID = FTA.ITFFID) "
        "WHERE FTA.DDELETE IS NULL AND FTA.DEND IS NULL AND FTA.ITFFID = :ITFFID AND FTA.IFLESID = :IFLESID");
    // The placeholder added here and the bind below depend on the same test and must change
    // together. Without the exclusion, a band saved again with its application band unchanged
    // would count itself and be refused.
    if (mode == 1)
        sql += QStringLiteral(" AND FTA.IFTAID <> :IFTAID");
    // Uses the connection of dmZETOrari when it exists, so the count runs where that module's data
    // sets do.
    QzQuery q(dmZETOrari ? dmZETOrari->Connection() : qqoQzGlobConn(), sql);
    q.bind(QStringLiteral("ITFFID"), iTffId);
    q.bind(QStringLiteral("IFLESID"), iFlesId);
    if (mode == 1)
        q.bind(QStringLiteral("IFTAID"), iFtaId);
    return q.scalar(0).toInt();
}

// ---- arrows ---------------------------------------------------------------------------------

TZetUpDown::TZetUpDown(QWidget *parent) : QWidget(parent)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    buUp = new QToolButton(this);
    buUp->setObjectName(QStringLiteral("buUp"));
    buUp->setArrowType(Qt::UpArrow);
    buDown = new QToolButton(this);
    buDown->setObjectName(QStringLiteral("buDown"));
    buDown->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {buUp, buDown}) {
        b->setFixedSize(18, 11);
        // A click must not take the focus from the field the arrows serve.
        b->setFocusPolicy(Qt::NoFocus);
        l->addWidget(b);
    }
    connect(buUp, &QToolButton::clicked, this, [this]() { step(1); });
    connect(buDown, &QToolButton::clicked, this, [this]() { step(-1); });
}

void TZetUpDown::SetPosition(int p)
{
    // Clamps silently: no signal is emitted, so this can be called from a data change without
    // writing back to the record.
    m_position = qBound(Min, p, Max);
}

void TZetUpDown::step(int delta)
{
    // Emitted before the limits are tested, so a listener hears of a click even when the position
    // cannot move.
    emit Changing();
    // With the default limits, 45 and a step of 1 give 46; at 9999 the same step gives 9999 again
    // and Clicked is not emitted.
    const int next = qBound(Min, m_position + delta, Max);
    if (next == m_position)
        return;   // no wrapping at either end
    m_position = next;
    emit Clicked(m_position);
}

// ---- bands frame ------------------------------------------------------------------------------

TfrZETFasceFless::TfrZETFasceFless(QWidget *parent) : TfrQzDBRWGrid(parent)
{
    setObjectName(QStringLiteral("frZETFasceFless"));
    QWidget *d = tsDetail;
    QFormLayout *form = DetailForm();

    xdblFles = new TQzDBLookupEdit(d);
    xdblFles->SetRequired(true);
    xdblFles->setObjectName(QStringLiteral("xdblFles"));
    xdblFles->SetDataSource(xdsMain, QStringLiteral("ITFLID"));
    xdblFles->SetLookup(QStringLiteral("SELECT tfl.ITFLID, tfl.STFLLDESC, tfl.STFLSDESC FROM TTFL_TIPOFLESS tfl "
                                       "WHERE ##WHERE## ##ORDERBY##"),
                        QStringLiteral("ITFLID"), QStringLiteral("STFLLDESC"));
    lbTipo = new QLabel(QStringLiteral("Tipo"), d);
    lbTipo->setObjectName(QStringLiteral("lbTipo"));
    form->addRow(lbTipo, xdblFles);

    xdliTff = new TQzDBLookupEdit(d);
    xdliTff->SetRequired(true);
    xdliTff->setObjectName(QStringLiteral("xdliTff"));
    xdliTff->SetDataSource(xdsMain, QStringLiteral("ITFFID"));
    // The sort is fixed to ITFFORDINE here, where the lookup above leaves its order to a
    // placeholder. The position of the columns in the select matters, because SetupBandSearch
    // addresses them by number.
    xdliTff->SetLookup(QStringLiteral("SELECT tff.ITFFID, tff.STFFLDESC, tff.ITFFORDINE FROM TTFF_TIPOFASCEF tff "
                                      "WHERE ##WHERE## ORDER BY tff.ITFFORDINE"),
                       QStringLiteral("ITFFID"), QStringLiteral("STFFLDESC"));
    xdliTff->OnValidate = [this](TQzDBLookupEdit *) { return xdliTffValidate(); };
    lbTff = new QLabel(QStringLiteral("Fascia di O.d.A."), d);
    lbTff->setObjectName(QStringLiteral("lbTff"));
    form->addRow(lbTff, xdliTff);
    // Both lookups share one slot; SetupBandSearch tells them apart by their data field.
    for (TQzDBLookupEdit *l : {xdblFles, xdliTff})
        connect(l, &TQzDBLookupEdit::ShowSearchForm, this, &TfrZETFasceFless::xdblFlesShowSearchForm);

    xdeDurata = new TQzDBEdit(d);
    xdeDurata->SetRequired(true);
    xdeDurata->setObjectName(QStringLiteral("xdeDurata"));
    xdeDurata->SetKind(TQzDBEdit::ekInteger);
    // Typing accepts 0 to 9999, in line with the four-character limit; the arrows keep their own
    // range, which starts at 1.
    xdeDurata->setValidator(new QIntValidator(0, 9999, xdeDurata));
    xdeDurata->setMaxLength(4);
    xdeDurata->SetDataSource(xdsMain, QStringLiteral("IFTADURATA"));
    UpDown2 = new TZetUpDown(d);
    UpDown2->setObjectName(QStringLiteral("UpDown2"));
    auto *row = new QWidget(d);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(xdeDurata);
    h->addWidget(UpDown2);
    h->addStretch(1);
    form->addRow(QStringLiteral("Durata (min)"), row);
    // TZetUpDown emits Changing first, so the duration field has the focus before the record is
    // written.
    connect(UpDown2, &TZetUpDown::Changing, this, &TfrZETFasceFless::UpDown2Changing);
    connect(UpDown2, &TZetUpDown::Clicked, this, &TfrZETFasceFless::UpDown2Click);

    // Columns without a title are hidden; they include keys such as IFTAID and IFLESID, which
    // xdliTffValidate reads from the record.
    SetColumns({
        {QStringLiteral("IFTAID"), QString(), -1, false, QString()},
        {QStringLiteral("ITFLID"), QString(), -1, false, QString()},
        {QStringLiteral("STFLLDESC"), QStringLiteral("Tipo"), 200, true, QString()},
        {QStringLiteral("STFFLDESC"), QStringLiteral("Fascia di applicazione"), 200, true, QString()},
        {QStringLiteral("IFTADURATA"), QStringLiteral("Durata (min)"), -1, true, QString()},
        {QStringLiteral("ITFFID"), QString(), -1, false, QString()},
        {QStringLiteral("DSTART"), QString(), -1, false, QString()},
        {QStringLiteral("DEND"), QString(), -1, false, QString()},
        {QStringLiteral("DDELETE"), QString(), -1, false, QString()},
        {QStringLiteral("DINSERT"), QString(), -1, false, QString()},
        {QStringLiteral("IFLESID"), QString(), -1, false, QString()},
    });
    // the kind and side texts are joined from their tables
    SetRefreshAfterPost(true);
}

void TfrZETFasceFless::xdblFlesShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    SetupBandSearch(sender, dialog);
}

void TfrZETFasceFless::SetupBandSearch(TQzDBLookupEdit *sender, TfmQzSearch *dialog)
{
    if (!sender || !dialog)
        return;
    // Column numbers below follow the select lists given to SetLookup: 0 is the key, 1 the long
    // description, 2 the short code or the order. Any other field leaves the dialog as it came.
    const QString field = sender->DataField().toUpper();
    if (field == QLatin1String("ITFLID")) {
        dialog->setWindowTitle(QStringLiteral("Flessibilita'"));
        dialog->SetColumnSearchable(0, true);
        dialog->SetColumnVisible(0, false);
        dialog->SetColumnTitle(1, lbTipo->text());
        dialog->SetColumnSearchable(1, true);
        dialog->SetColumnVisible(1, true);
        dialog->SetColumnTitle(2, QStringLiteral("Codice"));
        dialog->SetColumnSearchable(2, true);
        dialog->SetColumnVisible(2, true);
        dialog->SetFormWidth(400);
    } else if (field == QLatin1String("ITFFID")) {
        dialog->setWindowTitle(QStringLiteral("Fasce di O.d.A."));
        dialog->SetColumnVisible(0, false);
        dialog->SetColumnSearchable(0, false);
        dialog->SetColumnTitle(1, lbTff->text());
        dialog->SetColumnSearchable(1, true);
        dialog->SetColumnVisible(1, true);
        // the order column is read for the list's order only
        dialog->SetColumnVisible(2, false);
        dialog->SetColumnSearchable(2, false);
        dialog->SetColumnWidth(1, 300);
        dialog->SetFormWidth(500);
    }
}

// Refuses an application band that another live band of the same flexibility already uses.
// Example: flexibility 12 has one live band on application band 3; a new band on 3 counts 1 and is
// refused, while editing that same band counts 0 and passes.
QString TfrZETFasceFless::xdliTffValidate()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !dmZETOrari)
        return QString();
    const int iTffId = xdliTff->KeyValue().toInt();
    int n = 0;
    if (ds->state() == QzQueryCollection::dsEdit) {
        // A stored band carries its own flexibility, and its IFTAID keeps it out of the count.
        const int iFlesId = ds->FieldByName(QStringLiteral("IFLESID")).toInt();
        if (iFlesId > 0)
            n = IsBandTaken(iTffId, iFlesId, 1, ds->FieldByName(QStringLiteral("IFTAID")).toInt());
    } else if (ds->state() == QzQueryCollection::dsInsert) {
        QzQueryCollection *fles = dmZETOrari->xqcFles;
        // For a new band the flexibility is taken from the current row of xqcFles, not from the
        // band's record. Closed or without a current row it yields 0, and the check is skipped.
        const int iFlesId = fles->Active() && fles->RecNo() >= 0 ? fles->FieldByName(QStringLiteral("IFLESID")).toInt() : 0;
        if (iFlesId > 0)
            n = IsBandTaken(iTffId, iFlesId);
    }
    return n > 0 ? QStringLiteral("Fascia di Applicazione gia' assegnata") : QString();
}

void TfrZETFasceFless::UpDown2Changing()
{
    xdeDurata->setFocus();
}

// Reached only when the position has changed. The record must be in edit or insert state before
// the field is set, so a click while browsing first starts an edit.
void TfrZETFasceFless::UpDown2Click(int position)
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !ds->Active())
        return;
    if (ds->state() == QzQueryCollection::dsBrowse) {
        // With no current record, or when Edit fails, nothing is written and the detail page is
        // not opened.
        if (ds->RecNo() < 0 || !Guarded([ds]() { ds->Edit(); }))
            return;
        ShowDetailPage();
    }
    ds->SetFieldByName(QStringLiteral("IFTADURATA"), position);
}

void TfrZETFasceFless::UpdateActions()
{
    // The base class decides first; the code below only ever disables the insert action, so a
    // refusal by the base stands.
    TfrQzDBRWGrid::UpdateActions();
    if (!xacInsert || !dmZETOrari)
        return;
    // a band belongs to a saved flexibility: none current, none added
    QzQueryCollection *fles = dmZETOrari->xqcFles;
    // A flexibility that is being edited or inserted does not count, even if it has a key: its own
    // changes must be posted or cancelled first.
    const bool hasFles = fles->Active() && fles->state() == QzQueryCollection::dsBrowse && fles->RecNo() >= 0
                         && fles->FieldByName(QStringLiteral("IFLESID")).toInt() > 0;
    if (!hasFles)
        xacInsert->setEnabled(false);
}

void TfrZETFasceFless::DataChange()
{
    QzQueryCollection *ds = DataSet();
    // A record being inserted may have no row number yet, so its state is tested as well; with no
    // record at all the value stays null.
    const QVariant v = ds && ds->Active() && (ds->RecNo() >= 0 || ds->state() != QzQueryCollection::dsBrowse)
                           ? ds->FieldByName(QStringLiteral("IFTADURATA")) : QVariant();
    // Keeps the arrows in step with the record: a duration of 45 makes the next click up give 46.
    // Null starts at 1, and SetPosition clamps values outside the limits.
    UpDown2->SetPosition(v.isNull() ? 1 : v.toInt());
}
