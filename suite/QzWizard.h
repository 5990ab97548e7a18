#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include "suite/QzForms.h"

class QTabWidget;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

// Wizard dialog: pages in `pcMain` (tab bar hidden), walked along a named path of page
// indexes with `buPrior` / `buNext`; `buOk` ends it, `buCancel` abandons it.
// Derived wizards add their pages, their paths, and refine CheckButtons and the hooks.
class TfmQzWizard : public TfmQzDialog
{
    Q_OBJECT
public:
    explicit TfmQzWizard(QWidget *parent = nullptr);

    QTabWidget *pcMain = nullptr;
    QPushButton *buPrior = nullptr;
    QPushButton *buNext = nullptr;
    QPushButton *buOk = nullptr;
    QPushButton *buCancel = nullptr;

    // Adds a page (a plain widget named objectName) and returns it.
    QWidget *AddPage(const QString &objectName, const QString &caption);
    int PageCount() const;
    QWidget *Page(int index) const;
    int PageIndex(const QString &objectName) const;
    int CurrentPage() const;

    // Named paths, as page indexes separated by ';' ("0;1;2"). Without any path the
    // pages are walked in their order.
    void AddPath(const QString &name, const QString &pageIndexes);
    bool SetActivePath(const QString &name);  // false when the name is unknown
    QString ActivePath() const { return m_activePath; }
    QList<int> PathPages() const;

    // Shows a page directly (no leave check), then runs PageChanged and CheckButtons.
    void GoToPage(int index);
    // One step along the active path; false when refused or at its end.
    bool GoNext();
    bool GoPrior();

    // Panel left of the navigation buttons, for a wizard's own buttons.
    QHBoxLayout *BottomBar() const { return m_bottomBar; }
    // Area above the pages, for a header.
    QVBoxLayout *HeaderArea() const { return m_header; }

    // Enables the buttons. Base rule: Prior while not on the path's first page, Next while
    // not on its last, OK on the last. Derived wizards call it first, then restrict.
    virtual void CheckButtons();

protected:
    // Called by buNext (forward) and buPrior; the base moves along the active path.
    // Derived wizards may choose the path first and then call the base.
    virtual void NavigatorClick(bool forward);
    // Asked before leaving page `from` for `to`; false keeps the current page.
    virtual bool CanChangePage(int from, int to, bool forward);
    // Called after a page became current.
    virtual void PageChanged(int index);
    // Called by buOk; the base accepts the dialog.
    virtual void OkClick();

private:
    int positionInPath() const;
    QHash<QString, QList<int>> m_paths;
    QStringList m_pathOrder;
    QString m_activePath;
    QHBoxLayout *m_bottomBar = nullptr;
    QVBoxLayout *m_header = nullptr;
};
