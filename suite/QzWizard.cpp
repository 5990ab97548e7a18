/*
 * Drives a dialog through its pages along the active path, a list of page indexes. The current
 * position is not stored but looked up from the visible page on each use, so pages and paths can
 * change between steps. A click on a navigation button goes through NavigatorClick to GoNext or
 * GoPrior, which ask CanChangePage and then call GoToPage. That shows the page, runs PageChanged
 * and refreshes the buttons.
 */
#include "suite/QzWizard.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TfmQzWizard::TfmQzWizard(QWidget *parent) : TfmQzDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_header = new QVBoxLayout;
    layout->addLayout(m_header);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->tabBar()->hide();
    layout->addWidget(pcMain, 1);

    auto *bar = new QHBoxLayout;
    m_bottomBar = new QHBoxLayout;
    bar->addLayout(m_bottomBar);
    bar->addStretch(1);
    buPrior = new QPushButton(QStringLiteral("< &Indietro"), this);
    buPrior->setObjectName(QStringLiteral("buPrior"));
    buNext = new QPushButton(QStringLiteral("&Avanti >"), this);
    buNext->setObjectName(QStringLiteral("buNext"));
    buOk = new QPushButton(QStringLiteral("OK"), this);
    buOk->setObjectName(QStringLiteral("buOk"));
    buCancel = new QPushButton(QStringLiteral("Annulla"), this);
    buCancel->setObjectName(QStringLiteral("buCancel"));
    for (QPushButton *b : {buPrior, buNext, buOk, buCancel}) {
        // Keeps Enter in an input field from pressing one of these buttons, which QDialog would
        // otherwise do with an auto-default button.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    layout->addLayout(bar);

    // The lambdas call virtual methods, so the overrides of a derived wizard take part in the
    // clicks.
    connect(buNext, &QPushButton::clicked, this, [this]() { NavigatorClick(true); });
    connect(buPrior, &QPushButton::clicked, this, [this]() { NavigatorClick(false); });
    connect(buOk, &QPushButton::clicked, this, [this]() { OkClick(); });
    connect(buCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *TfmQzWizard::AddPage(const QString &objectName, const QString &caption)
{
    auto *page = new QWidget(pcMain);
    page->setObjectName(objectName);
    pcMain->addTab(page, caption);
    // Without a path, a new page lengthens the default walk, so the last page moves and OK and
    // Next must be worked out again.
    CheckButtons();
    return page;
}

int TfmQzWizard::PageCount() const { return pcMain->count(); }
QWidget *TfmQzWizard::Page(int index) const { return pcMain->widget(index); }
int TfmQzWizard::CurrentPage() const { return pcMain->currentIndex(); }

int TfmQzWizard::PageIndex(const QString &objectName) const
{
    for (int i = 0; i < pcMain->count(); ++i)
        if (pcMain->widget(i)->objectName() == objectName)
            return i;
    return -1;
}

// Parts that are not numbers are dropped: "0;x;2" gives pages 0 and 2. A known name has its pages
// replaced, and the first path added becomes the active one.
void TfmQzWizard::AddPath(const QString &name, const QString &pageIndexes)
{
    QList<int> pages;
    for (const QString &part : pageIndexes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int i = part.trimmed().toInt(&ok);
        if (ok)
            pages.append(i);
    }
    if (!m_paths.contains(name))
        m_pathOrder.append(name);
    m_paths.insert(name, pages);
    if (m_activePath.isEmpty())
        m_activePath = name;
}

bool TfmQzWizard::SetActivePath(const QString &name)
{
    if (!m_paths.contains(name))
        return false;
    m_activePath = name;
    CheckButtons();
    return true;
}

// Without an active path the walk covers the pages as they stand now, so pages added later are
// included.
QList<int> TfmQzWizard::PathPages() const
{
    if (m_paths.contains(m_activePath))
        return m_paths.value(m_activePath);
    QList<int> all;
    for (int i = 0; i < pcMain->count(); ++i)
        all.append(i);
    return all;
}

// Gives -1 when the current page is not on the path; the callers rely on that value.
int TfmQzWizard::positionInPath() const
{
    return int(PathPages().indexOf(CurrentPage()));
}

// PageChanged runs while the new page is already current, and CheckButtons comes last so that it
// sees what the hook changed. An index out of range does nothing.
void TfmQzWizard::GoToPage(int index)
{
    if (index < 0 || index >= pcMain->count())
        return;
    pcMain->setCurrentIndex(index);
    PageChanged(index);
    CheckButtons();
}

bool TfmQzWizard::GoNext()
{
    // On path 0;2;5 with page 2 shown, the position is 1 and the target is page 5. On page 5 there
    // is no next entry, the target is -1 and the method returns false.
    const QList<int> path = PathPages();
    const int pos = positionInPath();
    // A page outside the path (the path changed under it) restarts at the path's start.
    const int target = pos < 0 ? (path.isEmpty() ? -1 : path.first())
                               : (pos + 1 < path.size() ? path.at(pos + 1) : -1);
    if (target < 0 || !CanChangePage(CurrentPage(), target, true))
        return false;
    GoToPage(target);
    return true;
}

bool TfmQzWizard::GoPrior()
{
    const QList<int> path = PathPages();
    const int pos = positionInPath();
    // Covers both the first page (0) and a page outside the path (-1).
    if (pos <= 0)
        return false;
    const int target = path.at(pos - 1);
    if (!CanChangePage(CurrentPage(), target, false))
        return false;
    GoToPage(target);
    return true;
}

void TfmQzWizard::CheckButtons()
{
    // The buttons exist only once the constructor has made them.
    if (!buNext)
        return;
    const QList<int> path = PathPages();
    const int pos = positionInPath();
    // The check for an empty path is needed because the position is then -1, which equals size -
    // 1, and OK would be enabled with no page at all.
    const bool last = !path.isEmpty() && pos == path.size() - 1;
    // On a page outside the path the position is -1, so Prior, Next and OK are all disabled and
    // only Cancel remains.
    buPrior->setEnabled(pos > 0);
    buNext->setEnabled(pos >= 0 && pos + 1 < path.size());
    buOk->setEnabled(last);
    buCancel->setEnabled(true);
}

void TfmQzWizard::NavigatorClick(bool forward)
{
    if (forward)
        GoNext();
    else
        GoPrior();
}

bool TfmQzWizard::CanChangePage(int, int, bool) { return true; }
void TfmQzWizard::PageChanged(int) {}
void TfmQzWizard::OkClick() { accept(); }
