#pragma once
#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

// A framed group of radio buttons read by item index (-1 when none is chosen).
class TQzRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    TQzRadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr);
    int ItemIndex() const { return m_group->checkedId(); }
    void SetItemIndex(int index);
    int Count() const { return m_group->buttons().size(); }

signals:
    void Clicked(int index);

private:
    QButtonGroup *m_group;
};
