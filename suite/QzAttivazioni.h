#pragma once
#include <QObject>
#include <QPointer>
#include <QKeySequence>
#include <QList>
#include <functional>

#include <QAction>
#include <QMdiArea>
#include <QMenuBar>
#include "suite/QzOutlookBar.h"
class TQzImageList;
class TdmQzAttivazioni;

// A page of the catalogue: a top menu and a header of the navigation bar.
class TQzApgPage : public QObject
{
    Q_OBJECT
public:
    TQzApgPage(TdmQzAttivazioni *owner, const QString &name, const QString &caption, int order,
               bool sorted = false, int imageIndex = 0, int tag = 0);
    QString Caption;
    int Order = 0;
    bool Sorted = false;   // entries shown by their order (equal orders keep their place)
    int ImageIndex = 0;
    int Tag = 0;
    bool InMenu = true;
    bool Visible = true;
    bool Enabled = true;
};

// One command of the catalogue.
class TQzAttEntry : public QObject
{
    Q_OBJECT
public:
    enum Kind { Form, Report, Component, Shell };

    TQzAttEntry(TdmQzAttivazioni *owner, const QString &name, Kind kind);
    Kind EntryKind() const { return m_kind; }
    TdmQzAttivazioni *Owner() const { return m_owner; }

    QString Caption;
    QString Hint;
    int ImageIndex = -1;
    int HelpContext = -1;
    int Order = 0;
    bool Modal = false;
    bool SingleInstance = true;
    bool Visible = true;
    bool Enabled = true;
    QKeySequence ShortCut;
    TQzApgPage *Page = nullptr;

    // B: before execution, may cancel it; A: after it; I: the entry's window was created.
    std::function<void(TQzAttEntry &, bool &cancel)> OnBeforeExecute;
    std::function<void(TQzAttEntry &)> OnAfterExecute;
    std::function<void(TQzAttEntry &, QWidget *form)> OnInizializedForm;

    // Runs the entry from the navigation, a menu or code; false when cancelled or refused.
    bool Execute();
    QAction *Action() const { return m_action; }
    void SetAction(QAction *a) { m_action = a; }

protected:
    virtual bool DoExecute() = 0;

private:
    TdmQzAttivazioni *m_owner;
    Kind m_kind;
    QPointer<QAction> m_action;
};

// Opens a window by its registered class name.
class TQzAttForm : public TQzAttEntry
{
    Q_OBJECT
public:
    TQzAttForm(TdmQzAttivazioni *owner, const QString &name, const QString &formClassName);
    QString FormClassName;
    QWidget *Instance() const { return m_instance; }

protected:
    bool DoExecute() override;

private:
    friend class TdmQzAttivazioni;
    QPointer<QWidget> m_instance;
};

// Runs a report of the module's report list.
class TQzAttReport : public TQzAttEntry
{
    Q_OBJECT
public:
    TQzAttReport(TdmQzAttivazioni *owner, const QString &name, const QString &codAppl);
    QString CodAppl;
    // Report engine hooks: the report layer installs what a run does.
    std::function<bool(TQzAttReport &)> OnRun;
    int GetRptId() const { return m_rptId; }
    void SetRptId(int id) { m_rptId = id; }
    QObject *GetRptTreeView() const { return m_treeView; }
    void SetRptTreeView(QObject *view) { m_treeView = view; }

protected:
    bool DoExecute() override;

private:
    int m_rptId = 0;
    QPointer<QObject> m_treeView;
};

// Runs a handler of the program.
class TQzAttComponent : public TQzAttEntry
{
    Q_OBJECT
public:
    TQzAttComponent(TdmQzAttivazioni *owner, const QString &name);
    std::function<void(TQzAttComponent &)> OnExecute;

protected:
    bool DoExecute() override;
};

// Opens an outside document with the desktop's handler, or starts a program.
class TQzAttShell : public TQzAttEntry
{
    Q_OBJECT
public:
    TQzAttShell(TdmQzAttivazioni *owner, const QString &name);
    QString Directory;
    QString FileName;
    QStringList Parameters;
    QString FullPath() const;
    // How a shell entry opens its target; tests replace it. Returns false when it could not.
    static std::function<bool(const QString &path, const QStringList &args)> &Opener();

protected:
    bool DoExecute() override;
};

// The suite's catalogue data module: pages and entries, the menu and navigation built from
// them, and the opening of windows by class name.
class TdmQzAttivazioni : public QObject
{
    Q_OBJECT
public:
    explicit TdmQzAttivazioni(QObject *parent = nullptr);
    ~TdmQzAttivazioni() override;

    void SetContainer(TQzOutlookBar *bar) { m_bar = bar; }
    TQzOutlookBar *Container() const { return m_bar; }
    void SetMenu(QMenuBar *menu, QAction *insertBefore = nullptr) { m_menuBar = menu; m_menuBefore = insertBefore; }
    void SetMdiArea(QMdiArea *area) { m_mdi = area; }
    QMdiArea *MdiArea() const { return m_mdi; }
    void SetImages(const TQzImageList *images) { m_images = images; }

    // Builds the menus and the navigation bar (again, replacing what was built).
    virtual void Execute();
    int BuildCount() const { return m_builds; }

    QList<TQzApgPage *> Pages() const;          // by order
    QList<TQzAttEntry *> Entries() const;       // declaration order
    QList<TQzAttEntry *> PageEntries(TQzApgPage *page) const;  // shown order, visible only
    TQzAttEntry *Entry(const QString &name) const;
    TQzApgPage *PageByName(const QString &name) const;
    QList<QMenu *> Menus() const { return m_menus; }

    // Adopts an entry of another catalogue onto one of these pages.
    void AdoptEntry(TQzAttEntry *entry, TQzApgPage *page);

    // An open window of the class, in the MDI area or among the top-level windows.
    QWidget *FindOpenForm(const QString &className) const;
    // Opens (or brings forward) the window of a form entry.
    bool OpenForm(TQzAttForm *entry);

    // Text shown when an entry's window is not part of this version.
    static QString NotAvailableText(const QString &caption);

signals:
    void formOpened(QWidget *form);

private:
    friend class TQzApgPage;
    friend class TQzAttEntry;
    void clearBuilt();
    QList<TQzApgPage *> m_pages;
    QList<TQzAttEntry *> m_entries;
    QList<TQzAttEntry *> m_adopted;
    QPointer<TQzOutlookBar> m_bar;
    QPointer<QMenuBar> m_menuBar;
    QPointer<QAction> m_menuBefore;
    QPointer<QMdiArea> m_mdi;
    const TQzImageList *m_images = nullptr;
    QList<QMenu *> m_menus;
    QList<QAction *> m_builtActions;
    int m_builds = 0;
};
