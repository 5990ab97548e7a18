/*
 * Lists the clock-ins of one dataset in fixed columns and dresses two of them. A formatter turns
 * the stored direction into a word and a colour, while an item delegate paints the reconciliation
 * marker over the time cell. The delegate keeps no data: on each paint it asks the frame whether
 * markers are on and which one the grid row carries, and the frame works that out from two key
 * fields of the dataset row behind it.
 */
#include "acquisition/ZETrTmbOreMinuti.h"
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
// Draws the marker of a reconciled clock-in at the right edge of its time.
class MarkerDelegate : public QStyledItemDelegate
{
public:
    MarkerDelegate(TfrZETTmbOreMinuti *frame) : QStyledItemDelegate(frame), m_frame(frame) {}
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base draws the cell first, so the marker lands on top of the time instead of being
        // painted over.
        QStyledItemDelegate::paint(p, option, index);
        // Column 1 is SOREMINSDESC in the SetColumns call below; reordering the columns there
        // would put the marker on another field.
        if (!m_frame->Markers() || index.column() != 1)
            return;
        const QString mark = m_frame->RowMarker(index.row());
        if (mark.isEmpty())
            return;
        p->save();
        QFont f = option.font;
        f.setBold(true);
        p->setFont(f);
        p->setPen(Qt::blue);
        // With the right edge at 90, "*" starts at 83 and "^" at 76.
        const int left = option.rect.right() - (mark == QLatin1String("*") ? 7 : 14);
        p->drawText(QRect(left, option.rect.top() + 2, 14, option.rect.height() - 2), Qt::AlignLeft | Qt::AlignTop, mark);
        p->restore();
    }

private:
    TfrZETTmbOreMinuti *m_frame;
};
}

TfrZETTmbOreMinuti::TfrZETTmbOreMinuti(QWidget *parent) : TfrQzDBROGrid(parent)
{
    setObjectName(QStringLiteral("frZETTmbOreMinuti"));
    ShowListOnly();
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("paInfo"));
    m_info->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    m_info->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_info->hide();
    if (auto *l = qobject_cast<QVBoxLayout *>(layout()))
        l->insertWidget(0, m_info);
    SetColumns({
        {QStringLiteral("ITMBQORA"), QStringLiteral("Minuti"), -1, false, QString()},
        {QStringLiteral("SOREMINSDESC"), QStringLiteral("Timbratura"), 90, true, QString()},
        {QStringLiteral("STMBQVERSO"), QStringLiteral("Verso"), 80, true, QString()},
        {QStringLiteral("STMBQCASUALCODE"), QStringLiteral("Causale"), 80, true, QString()},
    });
    // Only a non-null STMBQVERSO gets an answer, for the display and foreground roles; the rest
    // gets an invalid QVariant.
    SetFormatter([](const QString &field, const QVariant &value, int role) -> QVariant {
        if (field != QLatin1String("STMBQVERSO") || value.isNull())
            return QVariant();
        if (role == Qt::DisplayRole)
            return VersoText(value.toString());
        if (role == Qt::ForegroundRole) {
            const QColor c = VersoColour(value.toString());
            return c.isValid() ? QVariant(c) : QVariant();
        }
        return QVariant();
    });
    grFrame->setItemDelegate(new MarkerDelegate(this));
}

void TfrZETTmbOreMinuti::SetInfo(const QString &text)
{
    m_info->setText(text);
    m_info->setVisible(!text.isEmpty());
}

QString TfrZETTmbOreMinuti::Info() const { return m_info->text(); }

void TfrZETTmbOreMinuti::SetMarkers(bool on)
{
    m_markers = on;
    // Markers are painted and are not part of the model, so the viewport must be repainted for the
    // switch to show.
    grFrame->viewport()->update();
}

QString TfrZETTmbOreMinuti::VersoText(const QString &verso)
{
    if (verso == QLatin1String("0"))
        return QStringLiteral("Entrata");
    if (verso == QLatin1String("1"))
        return QStringLiteral("Uscita");
    return verso;
}

QColor TfrZETTmbOreMinuti::VersoColour(const QString &verso)
{
    if (verso == QLatin1String("0"))
        return QColor(0, 128, 0);
    if (verso == QLatin1String("1"))
        return QColor(Qt::red);
    return QColor();
}

QString TfrZETTmbOreMinuti::Marker(const QVariant &itmbid, const QVariant &iqugid)
{
    // The null ITMBID is tested first, so it gives "*" even when IQUGID is set. With ITMBID 12, a
    // set IQUGID gives "^" and a null one gives nothing.
    if (itmbid.isNull())
        return QStringLiteral("*");
    if (!iqugid.isNull())
        return QStringLiteral("^");
    return QString();
}

QString TfrZETTmbOreMinuti::RowMarker(int gridRow) const
{
    QzQueryCollection *ds = DataSet();
    // The view's row is translated before the dataset is read, and the result is checked against
    // the record count.
    const int row = DatasetRow(gridRow);
    if (!ds || !ds->Active() || row < 0 || row >= ds->RecordCount() || ds->FieldIndex(QStringLiteral("ITMBID")) < 0)
        return QString();
    return Marker(ds->Value(row, QStringLiteral("ITMBID")), ds->Value(row, QStringLiteral("IQUGID")));
}
