/*
 * Lists and edits timetables, keeps the list of weeks in step with the current one, and can
 * duplicate a timetable or switch it on and off. When the current record changes,
 * xdsMainDataChange reopens xqcSettimane for its IOROID and remembers that key in m_lastOroId.
 * Duplication and the switch bypass the record editor: they run SQL on the global connection and
 * then refresh the data set to show the result. Both require browse state, so the refresh does not
 * meet an edit in progress.
 */
#include "masterdata/ZETrOrari.h"
#include "masterdata/ZETmOrari.h"
#include "masterdata/ZetuFormParts.h"
#include "suite/QzConnection.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzDBEdits.h"
#include "suite/QzError.h"
#include "suite/QzImages.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include <QAction>
#include <QBrush>
#include <QFormLayout>
#include <QLabel>
#include <QToolBar>

// An invalid date counts as an open side and passes, as do equal dates. Example: 10 May to 9 May
// is refused, 10 May to 10 May is accepted.
QString OroValidityError(const QDate &start, const QDate &end)
{
    if (start.isValid() && end.isValid() && start > end)
        return QStringLiteral("Data non valida");
    return QString();
}

TfrZetOrari::TfrZetOrari(QWidget *parent) : TfrQzDBRWGrid(parent)
{
    setObjectName(QStringLiteral("frZetOrari"));
    // The order matters: Format takes index 0 for an enabled timetable and index 1 for a disabled
    // one.
    ilImagesStatus << QzNamedIcon(QStringLiteral("ABILITATO"), 16) << QzNamedIcon(QStringLiteral("DISABILITATO"), 16);

    acCloneOrario = new QAction(QzThemeIcon(QStringLiteral("edit-copy"), QStringLiteral("DUPLICAZIONE")), QStringLiteral("Duplica Orario"), this);
    acCloneOrario->setObjectName(QStringLiteral("acCloneOrario"));
    acCloneOrario->setShortcut(QKeySequence(Qt::Key_F3));
    // F3 works only while the focus is in this frame or its children. That context needs the
    // action added to the frame itself, not just to the toolbar.
    acCloneOrario->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(acCloneOrario);
    tbMain->addSeparator();
    tbMain->addAction(acCloneOrario);

    QWidget *d = tsDetail;
    QFormLayout *form = DetailForm();
    xdeSOROCOD = new TQzDBEdit(d);
    xdeSOROCOD->SetRequired(true);
    xdeSOROCOD->setObjectName(QStringLiteral("xdeSOROCOD"));
    xdeSOROCOD->setMaxLength(3);
    xdeSOROCOD->SetDataSource(xdsMain, QStringLiteral("SOROCOD"));
    form->addRow(QStringLiteral("Codice"), xdeSOROCOD);
    xdeSORODESC = new TQzDBEdit(d);
    xdeSORODESC->SetRequired(true);
    xdeSORODESC->setObjectName(QStringLiteral("xdeSORODESC"));
    xdeSORODESC->setMaxLength(100);
    xdeSORODESC->SetDataSource(xdsMain, QStringLiteral("SORODESC"));
    form->addRow(QStringLiteral("Descrizione"), xdeSORODESC);
    xdeDStart = new TQzDBDateEdit(d);
    xdeDStart->setObjectName(QStringLiteral("xdeDStart"));
    xdeDStart->SetDataSource(xdsMain, QStringLiteral("DSTART"));
    xdeDStart->OnValidate = [this](TQzDBDateEdit *) { return xdeDStartValidate(); };
    form->addRow(QStringLiteral("Inizio Validità"), xdeDStart);
    xdeDEnd = new TQzDBDateEdit(d);
    xdeDEnd->setObjectName(QStringLiteral("xdeDEnd"));
    xdeDEnd->SetDataSource(xdsMain, QStringLiteral("DEND"));
    form->addRow(QStringLiteral("Fine Validità"), xdeDEnd);
    chkOroDisable = new TQzDBCheckBox(QStringLiteral("Orario disabilitato?"), d);
    chkOroDisable->setObjectName(QStringLiteral("chkOroDisable"));
    chkOroDisable->SetDataSource(xdsMain, QStringLiteral("LORODISABLE"));
    lbOroDisable = ZetFlagLabel("lbOroDisable", d);
    form->addRow(ZetFormRow(d, {chkOroDisable, lbOroDisable}));

    connect(acCloneOrario, &QAction::triggered, this, &TfrZetOrari::acCloneOrarioExecute);
    // toggled also fires when the box is changed by code, so the label follows the box without a
    // click by the user.
    connect(chkOroDisable, &QCheckBox::toggled, this, &TfrZetOrari::chkOroDisableClick);
    connect(xdsMain, &TQzDataSource::StateChange, this, &TfrZetOrari::xdsMainAfterStateChange);

    SetColumns({
        {QStringLiteral("LORODISABLE"), QStringLiteral("Abilitato"), 70, true, QString()},
        {QStringLiteral("IOROID"), QString(), -1, false, QString()},
        {QStringLiteral("SOROCOD"), QStringLiteral("Codice"), -1, true, QStringLiteral("SOROCOD")},
        {QStringLiteral("SORODESC"), QStringLiteral("Descrizione"), -1, true, QStringLiteral("SORODESC")},
        {QStringLiteral("DSTART"), QStringLiteral("Inizio Validita'"), -1, true, QString()},
        {QStringLiteral("DEND"), QStringLiteral("Fine Validita'"), -1, true, QString()},
        {QStringLiteral("DINSERT"), QString(), -1, false, QString()},
    });
    // Captures this because Format is not static: it reads the icons from ilImagesStatus.
    SetFormatter([this](const QString &f, const QVariant &v, int role) { return Format(f, v, role); });
}

QVariant TfrZetOrari::Format(const QString &field, const QVariant &value, int role) const
{
    if (field.compare(QLatin1String("LORODISABLE"), Qt::CaseInsensitive) == 0) {
        // The column is titled "Abilitato" while the field stores the opposite, so the value is
        // inverted here. Null converts to 0 and shows as enabled.
        const bool enabled = value.toInt() == 0;
        switch (role) {
        case Qt::DecorationRole:
            return ilImagesStatus.value(enabled ? 0 : 1);
        case Qt::DisplayRole:
            return enabled ? QStringLiteral("Sì") : QStringLiteral("No");
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::ForegroundRole:
            return enabled ? QVariant(QBrush(Qt::red)) : QVariant();
        default:
            return QVariant();
        }
    }
    if ((field.compare(QLatin1String("DSTART"), Qt::CaseInsensitive) == 0
         || field.compare(QLatin1String("DEND"), Qt::CaseInsensitive) == 0)
        && role == Qt::DisplayRole && !value.isNull()) {
        // Accepts a timestamp as well as a plain date and drops the time of day, so 5 March 2021
        // at 14:30 shows as 05/03/2021.
        const QDate d = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return QVariant();
}

void TfrZetOrari::xdsMainAfterStateChange(int state)
{
    // A new timetable opens with both date editors empty.
    if (state == QzQueryCollection::dsInsert) {
        xdeDStart->clear();
        xdeDEnd->clear();
    }
}

void TfrZetOrari::xdsMainDataChange()
{
    if (!dmZETOrari)
        return;
    QzQueryCollection *oro = DataSet();
    QzQueryCollection *weeks = dmZETOrari->xqcSettimane;
    // Acts only when this frame shows the shared xqcOrari; bound to another data set, it must not
    // move the weeks.
    if (!oro || oro != dmZETOrari->xqcOrari)
        return;
    if (!oro->Active()) {
        weeks->Close();
        // Forgets the key, so the next opening is not taken for the timetable already shown.
        m_lastOroId = QVariant();
        return;
    }
    // Null when there is no current record; a record being inserted is read even without a row
    // number.
    const QVariant key = oro->RecNo() >= 0 || oro->state() != QzQueryCollection::dsBrowse
                             ? oro->FieldByName(QStringLiteral("IOROID")) : QVariant();
    // typing in the detail leaves the weeks as they are
    if (oro->state() != QzQueryCollection::dsBrowse && weeks->Active() && key == m_lastOroId)
        return;
    m_lastOroId = key;
    Guarded([&]() {
        // Closed before the parameter changes and opened after it, so the rows belong to the new
        // key. In browse state this happens even if the key is the same, which also picks up
        // changed weeks.
        weeks->Close();
        // Without a key the parameter is a null typed as an integer, not a QVariant of no type.
        weeks->SetParam(QStringLiteral("IOROID"), key.isNull() ? QVariant(QMetaType(QMetaType::Int)) : key);
        weeks->Open();
    });
}

QString TfrZetOrari::xdeDStartValidate()
{
    return OroValidityError(xdeDStart->Date(), xdeDEnd->Date());
}

void TfrZetOrari::chkOroDisableClick()
{
    lbOroDisable->setText(chkOroDisable->isChecked() ? QStringLiteral("Sì") : QStringLiteral("No"));
}

void TfrZetOrari::acCloneOrarioExecute()
{
    QzQueryCollection *ds = DataSet();
    // CloneOrario and the refresh rely on this test: there must be a current record and no edit in
    // progress.
    if (!ds || !ds->Active() || ds->RecNo() < 0 || ds->state() != QzQueryCollection::dsBrowse)
        return;
    if (QzMessageDlg(QStringLiteral("Confermi la duplicazione dell' orario?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    int newId = 0;
    // If the copy fails, newId stays 0 and the search for the new row below is skipped.
    Guarded([&]() { newId = CloneOrario(); });
    // A separate guard, so the list is refreshed even after a failed copy.
    Guarded([&]() {
        ds->Refresh();
        if (newId > 0)
            ds->Locate(QStringLiteral("IOROID"), newId);
    });
}

// Returns the key of the copy, or 0 when the procedure gives back no row. Errors leave as
// exceptions, so it must be called inside Guarded, as acCloneOrarioExecute does.
int TfrZetOrari::CloneOrario()
{
    QzQueryCollection *ds = DataSet();
    const QSqlDatabase db = qqoQzGlobConn();
    // The transaction and the procedure share this connection; on another one the call would fall
    // outside the transaction.
    TQzTransaction tr(db);
    tr.BeginOrThrow(QStringLiteral("Duplicazione dell' orario"));
    QzQuery sp(db, QStringLiteral("EXECUTE PROCEDURE PZET_CLONEORARIO (:IOROID)"));
    sp.bind(QStringLiteral("IOROID"), ds->FieldByName(QStringLiteral("IOROID")));
    sp.exec();   // an error leaves uncommitted: the transaction rolls back
    // Read before the commit, while the procedure's result is still at hand.
    const int newId = sp.next() ? sp.value(0).toInt() : 0;
    // A failed commit is reported as false and turned into an exception, so the key of a copy that
    // was not kept is never returned.
    if (!tr.Commit())
        throw QzError(QStringLiteral("Impossibile completare la duplicazione dell' orario"));
    return newId;
}

void TfrZetOrari::ToggleOroDisable()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !ds->Active() || ds->RecNo() < 0 || ds->state() != QzQueryCollection::dsBrowse)
        return;
    Guarded([ds]() {
        QzQuery q(qqoQzGlobConn(), QStringLiteral("update toro_orario o            set o.LORODISABLE = :LORODISABLE  "
                                                  "Where o.ioroid = :IOROID"));
        q.bind(QStringLiteral("IOROID"), ds->FieldByName(QStringLiteral("IOROID")));
        // Flips the stored flag: 0 or null becomes 1, any other number becomes 0. The value comes
        // from the data set, which is why the refresh has to follow the update: a second call
        // would otherwise write the same value again.
        q.bind(QStringLiteral("LORODISABLE"), ds->FieldByName(QStringLiteral("LORODISABLE")).toInt() == 0 ? 1 : 0);
        q.exec();
        ds->Refresh();
    });
}
