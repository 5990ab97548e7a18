/*
 * Puts a school year selector above the content area of a child window. The list is read from the
 * database when the window is built and can be read again later, keeping the chosen year where
 * possible. The year's id travels as the item data of the combo box, and the selection methods
 * work on that id. A loading flag separates changes made by filling the list from real ones.
 */
#include "suite/QzuFAnnoScol.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSql.h"
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

TfmQzuFAnnoScol::TfmQzuFAnnoScol(QWidget *parent) : TfmQzChildDB(parent)
{
    auto *layout = new QVBoxLayout(this);
    xoaAnnoScolastico = new QToolBar(this);
    xoaAnnoScolastico->setObjectName(QStringLiteral("xoaAnnoScolastico"));
    auto *label = new QLabel(QStringLiteral("Anno scolastico: "), xoaAnnoScolastico);
    xoaAnnoScolastico->addWidget(label);
    cbAnniScolastici = new QComboBox(xoaAnnoScolastico);
    cbAnniScolastici->setObjectName(QStringLiteral("cbAnniScolastici"));
    cbAnniScolastici->setMinimumContentsLength(10);
    xoaAnnoScolastico->addWidget(cbAnniScolastici);
    layout->addWidget(xoaAnnoScolastico);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_body, 1);
    // Clearing and filling the combo box also emit this signal, and the flag keeps those from
    // reaching the change handler.
    connect(cbAnniScolastici, qOverload<int>(&QComboBox::currentIndexChanged), this, [this]() {
        if (!m_loading)
            cbAnniScolasticiChange();
    });
    LoadSchoolYears();
}

void TfmQzuFAnnoScol::LoadSchoolYears()
{
    // On a reload the current choice is kept; on the first load, with the list still empty, the
    // QZUP_AnsId parameter supplies it.
    const int keep = cbAnniScolastici->count() ? GetSelectediAnsId()
                                               : GetQzuParamValue(QStringLiteral("QZUP_AnsId")).toInt();
    m_loading = true;
    cbAnniScolastici->clear();
    try {
        QzQuery q(qqoQzGlobConn(), QStringLiteral("SELECT IANSID, DANSINIZIO, DANSFINE FROM TANS_ANNISCOLAST ORDER BY DANSINIZIO, IANSID"));
        q.open();
        while (q.next()) {
            const QDate a = q.value(1).toDate(), b = q.value(2).toDate();
            // A year from 2023-09-01 to 2024-08-31 reads "2023/2024"; if either date is missing
            // the id is shown instead.
            const QString text = a.isValid() && b.isValid() ? QStringLiteral("%1/%2").arg(a.year()).arg(b.year())
                                                            : q.value(0).toString();
            cbAnniScolastici->addItem(text, q.value(0).toInt());
        }
    } catch (const QzError &e) {
        // The error stops here, so the code below still selects an entry and resets m_loading.
        QzMessageDlg(e.message(), mtError, mbOK);
    }
    const int i = cbAnniScolastici->findData(keep);
    // If the wanted id is gone, the last entry in start date order is chosen. For an empty list
    // the index is -1, meaning no selection. The flag is still set, so a reload does not call
    // cbAnniScolasticiChange.
    cbAnniScolastici->setCurrentIndex(i >= 0 ? i : cbAnniScolastici->count() - 1);
    m_loading = false;
}

int TfmQzuFAnnoScol::GetSelectediAnsId() const
{
    // Zero stands for no selection.
    return cbAnniScolastici->currentIndex() < 0 ? 0 : cbAnniScolastici->currentData().toInt();
}

bool TfmQzuFAnnoScol::SelectAnsId(int iansid)
{
    const int i = cbAnniScolastici->findData(iansid);
    if (i < 0)
        return false;
    // Outside a load this also runs the change handler, provided the index really changes.
    cbAnniScolastici->setCurrentIndex(i);
    return true;
}
