/*
 * Builds the page that edits a staff member's badge code and its validity dates, and checks each
 * field as the user leaves it. Leaving a field runs LeaveField, which calls the control's Validate
 * and so reaches the matching method here; a returned text is a refusal, an empty one means
 * accepted. The code check only normalises what was typed, while the two date checks ask dmZetAna
 * whether the badge is already in use in the period. DataChange keeps insertion locked unless a
 * staff member is selected and has no badge row yet.
 */
#include "masterdata/ZETrBadge.h"
#include <QApplication>
#include "masterdata/ZetMAna.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzDBDateEdit.h"
#include "suite/QzDBEdits.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QAction>
#include <QFormLayout>
#include <QLabel>

// Runs during static initialisation and ties the name to a factory. The spelling of the string
// differs from the class name in case, so a lookup must use the string as written here.
static QzRegisterClass regBadge(QStringLiteral("TfrZETBadge"), [](QWidget *p) -> QWidget * { return new TfrZetBadge(p); });

QVariant BadgeFormatter(const QString &field, const QVariant &value, int role)
{
    // An invalid QVariant means this function has nothing to say about the cell; a DEND that holds
    // a date gets the alignment but no text from here.
    if (field.compare(QLatin1String("DEND"), Qt::CaseInsensitive) != 0)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole && value.isNull())
        return QStringLiteral("Tempo Indeterminato");
    return QVariant();
}

TfrZetBadge::TfrZetBadge(QWidget *parent)
    : TfrZetAnaPage(parent)
{
    setObjectName(QStringLiteral("frZetBadge"));
    setStatusTip(QStringLiteral("Badge"));
    QWidget *d = tsDetail;
    QFormLayout *form = DetailForm();
    xdeBadge = new TQzDBEdit(d);
    xdeBadge->setObjectName(QStringLiteral("xdeBadge"));
    xdeBadge->setMaxLength(30);
    xdeBadge->SetDataSource(xdsMain, QStringLiteral("SBDGCOD"));
    // The control's arguments are dropped because the check reads the fields of the page itself,
    // which lets the date checks compare both dates and the code.
    xdeBadge->OnValidate = [this](TQzDBEdit *, const QString &) { return xdeBadgeValidate(); };
    form->addRow(QStringLiteral("Badge"), xdeBadge);
    xdeInizioVal = new TQzDBDateEdit(d);
    xdeInizioVal->setObjectName(QStringLiteral("xdeInizioVal"));
    xdeInizioVal->SetDataSource(xdsMain, QStringLiteral("DSTART"));
    xdeInizioVal->OnValidate = [this](TQzDBDateEdit *) { return xdeInizioValValidate(); };
    form->addRow(QStringLiteral("Inizio validità:"), xdeInizioVal);
    xdeFineVal = new TQzDBDateEdit(d);
    xdeFineVal->setObjectName(QStringLiteral("xdeFineVal"));
    xdeFineVal->SetDataSource(xdsMain, QStringLiteral("DEND"));
    xdeFineVal->OnValidate = [this](TQzDBDateEdit *) { return xdeFineValValidate(); };
    auto *note = new QLabel(QStringLiteral("Se vuota il Badge è valido a tempo indeterminato."), d);
    note->setObjectName(QStringLiteral("lbFineValNota"));
    note->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    note->setWordWrap(true);
    form->addRow(QStringLiteral("Fine validità:"), xdeFineVal);
    form->addRow(QString(), note);

    // Qt emits editingFinished on Return as well as on loss of focus, so a check can run while the
    // user is still in the field.
    connect(xdeBadge, &QLineEdit::editingFinished, this, [this]() { LeaveField(xdeBadge); });
    connect(xdeInizioVal, &QLineEdit::editingFinished, this, [this]() { LeaveField(xdeInizioVal); });
    connect(xdeFineVal, &QLineEdit::editingFinished, this, [this]() { LeaveField(xdeFineVal); });

    SetColumns({
        {QStringLiteral("IANABDGID"), QString(), -1, false, QString()},
        {QStringLiteral("IANAID"), QString(), -1, false, QString()},
        {QStringLiteral("IBDGID"), QString(), -1, false, QString()},
        {QStringLiteral("SBDGCOD"), QStringLiteral("Badge"), 120, true, QStringLiteral("SBDGCOD")},
        {QStringLiteral("SBDGDESC"), QString(), -1, false, QString()},
        {QStringLiteral("LBDGENABLE"), QString(), -1, false, QString()},
        {QStringLiteral("DSTART"), QStringLiteral("Attivo dal"), 100, true, QStringLiteral("DSTART")},
        {QStringLiteral("DEND"), QStringLiteral("fino al"), 140, true, QStringLiteral("DEND")},
    });
    SetFormatter(&BadgeFormatter);
    // Comes last, when the editors, columns and formatter exist. Without dmZetAna the page is
    // built with no data set, which DataChange and LeaveField both allow for.
    BindToHost(dmZetAna ? dmZetAna->xqcBadge : nullptr);
}

// One badge row per staff member: a later badge is a change of code of that row.
void TfrZetBadge::DataChange()
{
    QzQueryCollection *ds = DataSet();
    // An IANAID parameter that is missing or null converts to 0 and so locks insertion as well.
    SetInsertLocked(!ds || !ds->Active() || ds->RecordCount() > 0
                    || ds->Params().value(QStringLiteral("IANAID")).toInt() <= 0);
}

void TfrZetBadge::LeaveField(QzDBControl *field)
{
    QzQueryCollection *ds = DataSet();
    // In browse state nothing is being edited, so moving through the fields raises no message.
    if (m_leaving || !field || !ds || ds->state() == QzQueryCollection::dsBrowse)
        return;
    // the focus went to a message or a question (the save's own check, "Salvare le modifiche?"):
    // that one speaks for the field, a second box on top would repeat it
    if (QApplication::activeModalWidget())
        return;
    // the message box takes the focus away again: one check at a time
    m_leaving = true;
    QString msg;
    // If the check throws inside Guarded, msg stays empty and no refusal is shown from here.
    Guarded([&]() { msg = field->Validate(); });
    if (!msg.isEmpty()) {
        QzMessageDlg(msg, mtError, mbOK);
        // Done while m_leaving is still set: giving the focus back makes the neighbouring field
        // lose it, and the editingFinished that follows must not start a second check.
        field->Widget()->setFocus();
    }
    m_leaving = false;
}

QString TfrZetBadge::NormalizeBadgeCode(const QString &typed)
{
    int i = 0;
    while (i < typed.size() && typed.at(i) == QLatin1Char('0'))
        ++i;
    // Example: "0012 34" loses two zeros to give "12 34", then the blank, and ends as "1234";
    // "000" leaves nothing and becomes "0".
    QString code = typed.mid(i);
    code.remove(QLatin1Char(' '));
    return code.isEmpty() ? QStringLiteral("0") : code;
}

QString TfrZetBadge::xdeBadgeValidate()
{
    const QString code = NormalizeBadgeCode(xdeBadge->text());
    if (code != xdeBadge->text())
        xdeBadge->setText(code);
    // Written to the record explicitly, so the stored value is the normalised code and not the
    // text as typed.
    xdeBadge->WriteField(code);
    return QString();
}

// Returns the refusal text naming the other holder, or an empty string when there is none or
// dmZetAna is missing. It reads the row's key through DataSet() unchecked, so a data set must be
// bound before a date is validated.
QString TfrZetBadge::collision(bool atStart) const
{
    if (!dmZetAna)
        return QString();
    // a new row has no key yet: every other assignment counts
    const QString who = dmZetAna->BadgeCollision(xdeBadge->text().trimmed(),
                                                 DataSet()->FieldByName(QStringLiteral("IANABDGID")),
                                                 xdeInizioVal->Date(), xdeFineVal->Date(), atStart);
    if (who.isEmpty())
        return QString();
    return QStringLiteral("Impossibile inserire il badge perchè nel periodo selezionato risulta\n"
                          "valido per il dipendente ")
           + who + QStringLiteral(": Controllare le date di inizio/fine validità.");
}

QString TfrZetBadge::xdeInizioValValidate()
{
    if (xdeInizioVal->IsEmpty())
        return QStringLiteral("Impossibile inserire come data di inizio validità un valore vuoto");
    return collision(true);
}

QString TfrZetBadge::xdeFineValValidate()
{
    // Equal dates pass, giving a badge valid for one day. An empty end date means no limit and
    // skips this comparison.
    if (!xdeFineVal->IsEmpty() && xdeInizioVal->Date().isValid() && xdeInizioVal->Date() > xdeFineVal->Date())
        return QStringLiteral("La data di fine validità deve essere maggiore della data di inizio validità");
    // Without a valid start there is no period to compare; the missing date is reported by the
    // start field's own check.
    if (!xdeInizioVal->Date().isValid())
        return QString();
    return collision(false);
}
