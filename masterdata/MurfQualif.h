#pragma once
#include <QSqlDatabase>
#include "suite/QzForms.h"

class QzQueryCollection;
class TfrMurQualif;

// Window "Qualifiche": the staff qualifications of the suite, with their pay category and
// teacher/ATA kind.
class TfmMurQualif : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmMurQualif(QWidget *parent = nullptr);
    ~TfmMurQualif() override;

    QzQueryCollection *xqcQualif = nullptr;
    TfrMurQualif *frMurQualif1 = nullptr;

    // The program's connection module's connection, found once.
    QSqlDatabase FindConnection();
    void frMurQualif1xdsMainAfterStateChange();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void FormCreate();
    void FormShow();
    void FormClose();

private:
    QString m_conn;
    bool m_found = false;
};
