/*
 * Presents a dataset to a report: which rows to print, in what order, and the value of a field.
 * PrintRows returns row numbers of the dataset, which GoTo makes current and Value then reads. The
 * derived class can first run a selection dialog, created by class name, whose outcome decides
 * whether to go on.
 */
#include "suite/QzReportDataSet.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include <QDialog>
#include <QScopedPointer>
#include <algorithm>

TQzReportDataSet::TQzReportDataSet(QObject *owner, const QString &name, QzQueryCollection *dataSet)
    : QObject(owner), m_dataSet(dataSet)
{
    setObjectName(name);
}

void TQzReportDataSet::Open()
{
    if (!m_dataSet)
        throw QzError(QStringLiteral("Il dataset di stampa %1 non è collegato a dati").arg(objectName()));
    if (!m_dataSet->Active())
        m_dataSet->Open();
}

QList<int> TQzReportDataSet::PrintRows() const
{
    QList<int> rows;
    if (!m_dataSet || !m_dataSet->Active())
        return rows;
    for (int r = 0; r < m_dataSet->RecordCount(); ++r)
        if (!RowFilter || RowFilter(*m_dataSet, r))
            rows << r;
    if (!OrderFields.isEmpty()) {
        const QzQueryCollection &ds = *m_dataSet;
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            // The first field that differs decides. Values "9" and "10" both convert to numbers,
            // so 9 comes first; "9" and "A" are compared as text.
            for (const QString &f : OrderFields) {
                const QVariant va = ds.Value(a, f), vb = ds.Value(b, f);
                // empty values last, numbers as numbers, texts as the locale sorts them
                if (va.isNull() != vb.isNull())
                    return vb.isNull();
                bool na = false, nb = false;
                const double da = va.toDouble(&na), db = vb.toDouble(&nb);
                const int c = (na && nb) ? (da < db ? -1 : (da > db ? 1 : 0))
                                         : QString::localeAwareCompare(va.toString(), vb.toString());
                if (c != 0)
                    return c < 0;
            }
            // Rows equal in all the fields keep their dataset order, thanks to the stable sort.
            return false;
        });
    }
    return rows;
}

void TQzReportDataSet::GoTo(int row)
{
    // Skipping the current row matters, as SetRecNo would post a pending edit even without a move.
    if (m_dataSet && m_dataSet->RecNo() != row)
        m_dataSet->SetRecNo(row);
}

bool TQzReportDataSet::Value(const QString &field, QVariant &value) const
{
    if (!m_dataSet)
        return false;
    const int col = m_dataSet->FieldIndex(field);
    if (col < 0)
        return false;
    // A row in m_peek is read without moving the dataset, so no scroll signal is sent. False means
    // an unknown field or no dataset; a known field without a row gives true and an empty value.
    const int row = m_peek >= 0 ? m_peek : m_dataSet->RecNo();
    if (!m_dataSet->Active() || row < 0 || row >= m_dataSet->RecordCount())
        value = QVariant();
    else if (m_peek >= 0)
        value = m_dataSet->Value(row, col);
    else
        value = m_dataSet->FieldByName(field);
    return true;
}

TQzfrDBDataSet::TQzfrDBDataSet(QObject *owner, const QString &name, QzQueryCollection *dataSet,
                               const QString &selectFormClass)
    : TQzReportDataSet(owner, name, dataSet), SelectFormClass(selectFormClass)
{
}

bool TQzfrDBDataSet::RunSelectForm(QWidget *parent)
{
    // The form is deleted on every way out, exceptions included, so handlers must not keep the
    // pointer.
    QScopedPointer<QWidget> form(QzClassRegistry::instance().Create(SelectFormClass, parent));
    if (!form)
        throw QzError(QStringLiteral("Finestra di selezione %1 non disponibile per %2").arg(SelectFormClass, objectName()));
    if (auto *sel = dynamic_cast<IQzReportSelectForm *>(form.data()))
        sel->BindReportDataSet(*this);
    if (OnBeforeSelectForm)
        OnBeforeSelectForm(*this, form.data());
    auto *dlg = qobject_cast<QDialog *>(form.data());
    if (!dlg)
        throw QzError(QStringLiteral("La finestra %1 non è una finestra di selezione").arg(SelectFormClass));
    if (dlg->exec() != QDialog::Accepted)
        return false;
    if (DoAfterSelect && OnAfterSelectForm)
        OnAfterSelectForm(*this, form.data());
    return true;
}
