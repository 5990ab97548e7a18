#pragma once
#include <QDialog>
#include <QWidget>

class QPushButton;

// Window shown inside the main window's MDI area (catalogue form entries that are not modal).
class TfmQzChildDB : public QWidget
{
    Q_OBJECT
public:
    explicit TfmQzChildDB(QWidget *parent = nullptr);
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int ctx) { m_helpContext = ctx; }
    // Opened maximised inside the MDI area.
    bool OpenMaximized() const { return m_maximized; }
    void SetOpenMaximized(bool m) { m_maximized = m; }

protected:
    // A row still being inserted or edited in one of the window's frames is asked about
    // first; the window stays open when the user cancels.
    void closeEvent(QCloseEvent *e) override;

private:
    int m_helpContext = 0;
    bool m_maximized = true;
};

// Modal dialog base.
class TfmQzDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TfmQzDialog(QWidget *parent = nullptr);
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int ctx) { m_helpContext = ctx; }

private:
    int m_helpContext = 0;
};

// Modal dialog with OK (`buOk`) and Cancel (`buCancel`) buttons along the bottom; derived
// dialogs put their controls in Body().
class TfmQzOkCancDlg : public TfmQzDialog
{
    Q_OBJECT
public:
    explicit TfmQzOkCancDlg(QWidget *parent = nullptr);
    QWidget *Body() const { return m_body; }
    QPushButton *buOk = nullptr;
    QPushButton *buCancel = nullptr;
    // When set, the dialog deletes itself once closed.
    void SetAutoFree(bool f) { setAttribute(Qt::WA_DeleteOnClose, f); }

protected:
    // Called on OK; return false to keep the dialog open.
    virtual bool CanClose() { return true; }

private:
    QWidget *m_body = nullptr;
};
