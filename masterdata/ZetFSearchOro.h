#pragma once
#include "suite/QzSearchForm.h"

class QCheckBox;

// Timetable search: the enabled timetables, and on request the disabled ones too; deleted
// timetables never.
class TfmZetSearchOro : public TfmQzSearch
{
    Q_OBJECT
public:
    explicit TfmZetSearchOro(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase());

    QCheckBox *chkviweAll = nullptr;

    // The list statement: every timetable not deleted, or only the enabled ones.
    static QString TimetablesSql(bool withDisabled);
    void FormActivate();
    void chkviweAllClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    // Replaces the statement keeping the columns' titles and settings.
    void useStatement(const QString &sql);
    bool m_activated = false;
};
