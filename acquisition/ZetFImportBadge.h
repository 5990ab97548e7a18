#pragma once
#include <QString>
#include "suite/QzWizard.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Wizard "Importazione Badge": choose the badge list, import it, read the outcome.
class TfmZetImportBadge : public TfmQzWizard
{
    Q_OBJECT
public:
    explicit TfmZetImportBadge(QWidget *parent = nullptr);

    QWidget *tsScelta = nullptr;
    QWidget *tsImport = nullptr;
    QLineEdit *edPath = nullptr;
    QPushButton *buPath = nullptr;
    QPushButton *buImport = nullptr;
    QPlainTextEdit *meImport = nullptr;

    void CheckButtons() override;
    void buPathClick();
    void buImportClick();
    // Imports the file into the memo.
    void ImportBadgeFile(const QString &fileName);

    static QString FileFilter() { return QStringLiteral("Text files (*.txt)|*.TXT"); }

protected:
    // The file dialog; returns the chosen file, or the previous one on cancel. Replaceable by tests.
    virtual QString PromptOpenFile(const QString &previous);
    void showEvent(QShowEvent *e) override;

private:
    QString m_dialogFile;
};
