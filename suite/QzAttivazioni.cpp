/*
 * Keeps a catalogue of commands and turns it into menus, navigation items and open windows. Pages
 * and entries add themselves to their owner's lists when constructed. TdmQzAttivazioni::Execute
 * then makes one QAction for each visible entry of a visible page; triggering it calls
 * TQzAttEntry::Execute, which puts the hooks and the error messages around the DoExecute of the
 * entry's kind. Form entries go back to the catalogue's OpenForm, which reuses an open window or
 * creates one through the class registry. Menu bar, navigation bar and images must be set before
 * the build; later changes to captions or order need another one.
 */
#include "suite/QzAttivazioni.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzForms.h"
#include "suite/QzImages.h"
#include "suite/QzMdiSubWindow.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzOutlookBar.h"
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include "suite/QzTermination.h"
#include <QUrl>
#include <algorithm>

TQzApgPage::TQzApgPage(TdmQzAttivazioni *owner, const QString &name, const QString &caption, int order,
                       bool sorted, int imageIndex, int tag)
    : QObject(owner), Caption(caption), Order(order), Sorted(sorted), ImageIndex(imageIndex), Tag(tag)
{
    setObjectName(name);
    owner->m_pages << this;
}

TQzAttEntry::TQzAttEntry(TdmQzAttivazioni *owner, const QString &name, Kind kind)
    : QObject(owner), m_owner(owner), m_kind(kind)
{
    setObjectName(name);
    owner->m_entries << this;
}

// Runs the before hook, the command and the after hook in that order. OnAfterExecute is skipped
// when the command is cancelled or returns false, and an error in a hook is shown like one of the
// command itself.
bool TQzAttEntry::Execute()
{
    // an error of the command is shown; it never reaches the event loop
    try {
        bool cancel = false;
        if (OnBeforeExecute)
            OnBeforeExecute(*this, cancel);
        if (cancel)
            return false;
        const bool ran = DoExecute();
        if (ran && OnAfterExecute)
            OnAfterExecute(*this);
        return ran;
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    } catch (const std::exception &e) {
        QzMessageDlg(QString::fromLocal8Bit(e.what()), mtError, mbOK);
    }
    return false;
}

TQzAttForm::TQzAttForm(TdmQzAttivazioni *owner, const QString &name, const QString &formClassName)
    : TQzAttEntry(owner, name, Form), FormClassName(formClassName)
{
}

bool TQzAttForm::DoExecute()
{
    return Owner()->OpenForm(this);
}

TQzAttReport::TQzAttReport(TdmQzAttivazioni *owner, const QString &name, const QString &codAppl)
    : TQzAttEntry(owner, name, Report), CodAppl(codAppl)
{
}

bool TQzAttReport::DoExecute()
{
    // Without a report engine the user gets a message, and the false result keeps OnAfterExecute
    // from running.
    if (!OnRun) {
        QzMessageDlg(TdmQzAttivazioni::NotAvailableText(Caption.isEmpty() ? QStringLiteral("Stampe") : Caption),
                     mtInformation, mbOK);
        return false;
    }
    return OnRun(*this);
}

TQzAttComponent::TQzAttComponent(TdmQzAttivazioni *owner, const QString &name)
    : TQzAttEntry(owner, name, Component)
{
}

bool TQzAttComponent::DoExecute()
{
    if (OnExecute)
        OnExecute(*this);
    // Counts as run even without a handler, so OnAfterExecute still follows.
    return true;
}

TQzAttShell::TQzAttShell(TdmQzAttivazioni *owner, const QString &name) : TQzAttEntry(owner, name, Shell) {}

// Joins folder and name with forward slashes: "C:\Docs" and "a.pdf" give "C:/Docs/a.pdf". Without
// a folder the name stands alone.
QString TQzAttShell::FullPath() const
{
    if (Directory.isEmpty())
        return FileName;
    QString dir = Directory;
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + FileName;
}

// The function object is one static shared by all shell entries, so assigning to the returned
// reference changes how each of them opens.
std::function<bool(const QString &, const QStringList &)> &TQzAttShell::Opener()
{
    static std::function<bool(const QString &, const QStringList &)> opener =
        [](const QString &path, const QStringList &args) -> bool {
            const QFileInfo fi(path);
            // the program started (or the viewer) can be stopped as usual
            const QzTerminationUnblocked unblocked;
            // A folder can carry the executable flag too, and a pdf may, so both go to the
            // desktop's handler. The arguments reach only a started program.
            if (fi.isExecutable() && !fi.isDir() && fi.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
                return QProcess::startDetached(path, args, fi.absolutePath());
            return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
        };
    return opener;
}

bool TQzAttShell::DoExecute()
{
    const QString path = FullPath();
    if (path.isEmpty())
        return false;
    if (!QFileInfo::exists(path)) {
        QzMessageDlg(QStringLiteral("File non trovato: %1").arg(QDir::toNativeSeparators(path)), mtWarning, mbOK);
        return false;
    }
    return Opener()(path, Parameters);
}

TdmQzAttivazioni::TdmQzAttivazioni(QObject *parent) : QObject(parent) {}

TdmQzAttivazioni::~TdmQzAttivazioni()
{
    // Menus and actions are created without a parent, so they are deleted here; the catalogue's
    // own pages and entries follow as QObject children.
    clearBuilt();
}

QString TdmQzAttivazioni::NotAvailableText(const QString &caption)
{
    return QStringLiteral("La funzione \"%1\" non è disponibile in questa versione del programma.").arg(caption);
}

QList<TQzApgPage *> TdmQzAttivazioni::Pages() const
{
    QList<TQzApgPage *> r = m_pages;
    std::stable_sort(r.begin(), r.end(), [](TQzApgPage *a, TQzApgPage *b) { return a->Order < b->Order; });
    return r;
}

QList<TQzAttEntry *> TdmQzAttivazioni::Entries() const
{
    return m_entries;
}

// Own entries come before adopted ones, so with equal Order the adopted ones are shown last.
QList<TQzAttEntry *> TdmQzAttivazioni::PageEntries(TQzApgPage *page) const
{
    QList<TQzAttEntry *> r;
    for (TQzAttEntry *e : m_entries + m_adopted)
        if (e->Page == page && e->Visible)
            r << e;
    // entries of equal order keep the order in which they were declared
    std::stable_sort(r.begin(), r.end(), [](TQzAttEntry *a, TQzAttEntry *b) { return a->Order < b->Order; });
    return r;
}

TQzAttEntry *TdmQzAttivazioni::Entry(const QString &name) const
{
    for (TQzAttEntry *e : m_entries + m_adopted)
        if (e->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

TQzApgPage *TdmQzAttivazioni::PageByName(const QString &name) const
{
    for (TQzApgPage *p : m_pages)
        if (p->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return nullptr;
}

// Only the entry's Page changes: Owner stays the same, so an adopted form still opens through its
// own catalogue and that one's MDI area. Adopting it again just moves it to the other page.
void TdmQzAttivazioni::AdoptEntry(TQzAttEntry *entry, TQzApgPage *page)
{
    if (!entry)
        return;
    entry->Page = page;
    if (!m_adopted.contains(entry) && !m_entries.contains(entry))
        m_adopted << entry;
}

void TdmQzAttivazioni::clearBuilt()
{
    for (QMenu *m : m_menus) {
        if (m_menuBar)
            m_menuBar->removeAction(m->menuAction());
        delete m;
    }
    m_menus.clear();
    // Deleting an action also takes it off the widgets that show it and clears the entry's
    // QPointer to it.
    qDeleteAll(m_builtActions);
    m_builtActions.clear();
    if (m_bar)
        m_bar->ClearAll();
}

void TdmQzAttivazioni::Execute()
{
    clearBuilt();
    ++m_builds;
    for (TQzApgPage *page : Pages()) {
        // A hidden page gets no actions at all, so the shortcuts of its entries do not work
        // either.
        if (!page->Visible)
            continue;
        QMenu *menu = nullptr;
        if (m_menuBar && page->InMenu) {
            menu = new QMenu(page->Caption);
            menu->setObjectName(QStringLiteral("mi") + page->objectName());
            menu->setEnabled(page->Enabled);
            if (m_menuBefore)
                m_menuBar->insertMenu(m_menuBefore, menu);
            else
                m_menuBar->addMenu(menu);
            m_menus << menu;
        }
        const int header = m_bar ? m_bar->AddHeader(page->Caption, m_images ? m_images->Icon(page->ImageIndex) : QIcon()) : -1;
        for (TQzAttEntry *e : PageEntries(page)) {
            auto *a = new QAction(e->Caption);
            a->setObjectName(QStringLiteral("ac") + e->objectName());
            if (m_images)
                a->setIcon(m_images->Icon(e->ImageIndex));
            a->setToolTip(e->Hint.isEmpty() ? e->Caption : e->Hint);
            a->setStatusTip(a->toolTip());
            a->setEnabled(e->Enabled && page->Enabled);
            if (!e->ShortCut.isEmpty())
                a->setShortcut(e->ShortCut);
            // An adopted entry belongs to another catalogue and may be deleted before this action,
            // hence the guarded pointer.
            QPointer<TQzAttEntry> guard(e);
            connect(a, &QAction::triggered, this, [guard]() {
                if (guard)
                    guard->Execute();
            });
            e->SetAction(a);
            m_builtActions << a;
            if (menu)
                menu->addAction(a);
            if (m_bar)
                m_bar->AddItem(header, a);
        }
    }
}

QWidget *TdmQzAttivazioni::FindOpenForm(const QString &className) const
{
    const QString registered = QzClassRegistry::instance().RegisteredName(className);
    auto matches = [&](QWidget *w) {
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        return cls.compare(className, Qt::CaseInsensitive) == 0
               || (!registered.isEmpty() && cls.compare(registered, Qt::CaseInsensitive) == 0);
    };
    if (m_mdi)
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            if (sub->widget() && matches(sub->widget()))
                return sub->widget();
    // Hidden top-level windows are found too, such as a dialog created at start-up and not yet
    // shown.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (matches(w))
            return w;
    return nullptr;
}

bool TdmQzAttivazioni::OpenForm(TQzAttForm *entry)
{
    // m_instance empties itself when the window is destroyed. With SingleInstance off it holds the
    // last window made, and each call makes a new one.
    QWidget *existing = entry->m_instance;
    if (!existing && entry->SingleInstance)
        existing = FindOpenForm(entry->FormClassName);
    if (existing && entry->SingleInstance) {
        if (entry->Modal) {
            // a window made once at start-up: shown modally and kept afterwards
            if (auto *dlg = qobject_cast<QDialog *>(existing)) {
                dlg->exec();
                return true;
            }
        }
        if (auto *sub = qobject_cast<QMdiSubWindow *>(existing->parentWidget())) {
            sub->showNormal();
            if (m_mdi)
                m_mdi->setActiveSubWindow(sub);
            if (qobject_cast<TfmQzChildDB *>(existing) && static_cast<TfmQzChildDB *>(existing)->OpenMaximized())
                sub->showMaximized();
        } else {
            existing->show();
            existing->raise();
            existing->activateWindow();
        }
        return true;
    }
    auto &registry = QzClassRegistry::instance();
    // An unregistered class gets a message, while a factory that returns null below ends silently.
    if (!registry.IsRegistered(entry->FormClassName)) {
        QzMessageDlg(NotAvailableText(entry->Caption), mtInformation, mbOK);
        return false;
    }
    QWidget *parent = entry->Modal ? QApplication::activeWindow() : nullptr;
    QWidget *form = registry.Create(entry->FormClassName, parent);
    if (!form)
        return false;
    if (form->windowTitle().isEmpty())
        form->setWindowTitle(entry->Caption);
    // Set before the hook and the signal, so that both find the window through Instance(); at this
    // point it is not shown yet.
    entry->m_instance = form;
    if (entry->OnInizializedForm)
        entry->OnInizializedForm(*entry, form);
    emit formOpened(form);
    auto *dlg = qobject_cast<QDialog *>(form);
    if (entry->Modal && dlg) {
        dlg->exec();
        // A dialog made here is deleted after use, unlike the existing one shown above, which is
        // kept.
        delete dlg;
        return true;
    }
    if (m_mdi && !dlg) {
        form->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow *sub = m_mdi->addSubWindow(new TQzMdiSubWindow(form));
        auto *child = qobject_cast<TfmQzChildDB *>(form);
        // Forms that are not a TfmQzChildDB open maximized; the others decide for themselves.
        if (!child || child->OpenMaximized())
            sub->showMaximized();
        else
            sub->show();
        return true;
    }
    // Reached by non-modal dialogs, and by other forms when there is no MDI area. Deletion on
    // close empties m_instance, so the next call creates a fresh window.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return true;
}
