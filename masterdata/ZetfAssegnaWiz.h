#pragma once
#include <QVariant>
#include "suite/QzWizard.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class TfrZetDblSelectPer;

// Assigns one timetable, or one reconciliation profile with its monthly maxima, to many staff
// members at once: kind, staff members, value; one transaction per person.
class TfmZetAssegnaWiz : public TfmQzWizard
{
    Q_OBJECT
public:
    explicit TfmZetAssegnaWiz(QWidget *parent = nullptr);

    QListWidget *lbFieldList = nullptr;
    TfrZetDblSelectPer *frZetDblSelectPer1 = nullptr;
    QLabel *laField = nullptr;
    QComboBox *cbField = nullptr;
    QCheckBox *chkviewAllOro = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *laPlusMax = nullptr;
    QLabel *laSaldoMax = nullptr;
    QComboBox *cbPlusMax = nullptr;
    QComboBox *cbSaldoMax = nullptr;

    void CheckButtons() override;
    void FillValueChoices();
    // For a combo the id of its chosen entry (null for 0), for an edit its text, else empty.
    static QVariant ControlValue(QWidget *control);
    // Runs the assignment; true when it ran to its end.
    bool buOkClick();

protected:
    void PageChanged(int index) override;
    void OkClick() override;

private:
    QString kind() const;
};
