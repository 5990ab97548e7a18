#pragma once
#include <QStringList>
#include <QVariant>
#include "suite/QzWizard.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class TdmModAtt;

// Maps the absence types of the personnel module, Argo or SISSI (the import data module's
// SourceKind) onto the system's service and absence types: writes the source's type list,
// runs phase 1 of the data-loading framework on it from its first task and, on "Conferma",
// stores the resulting mapping in the XML archive, where the absence import reads it.
class TfmZetMapping : public TfmQzWizard
{
    Q_OBJECT
public:
    explicit TfmZetMapping(QWidget *parent = nullptr);
    ~TfmZetMapping() override;

    QWidget *tsDelete = nullptr;
    QWidget *tsMapping = nullptr;
    QGroupBox *rgDelete = nullptr;
    QButtonGroup *rgDeleteItems = nullptr;   // 0 "Si", 1 "No"
    QAction *acMapping = nullptr;
    QAction *acStart = nullptr;
    QAction *acRestart = nullptr;
    QAction *acCfgReload = nullptr;
    QAction *acDbLocalDrop = nullptr;
    QPushButton *buMapping = nullptr;
    QPlainTextEdit *meLog = nullptr;

    TdmModAtt *Controller() const { return m_ctl; }
    // 0 "Si", 1 "No", -1 none.
    int DeleteChoice() const;
    void SetDeleteChoice(int index);

    void CheckButtons() override;
    void rgDeleteClick();
    void acMappingExecute();
    void acStartExecute();
    void acRestartExecute();
    void acCfgReloadExecute() { LoadMappingConfig(); }
    void acDbLocalDropExecute();
    // Stores the local mapping file in the archive; false (after the message) when nothing was stored.
    bool buOkClick();
    // Run when the window first shows.
    void FormActivate();
    bool LoadMappingConfig();
    // Writes the kind's type list; false when the outside source could not be reached.
    bool ExportTagList();
    // Whether the last mapping run reached the end of phase 1.
    bool MappingDone() const { return m_mapped; }
    // Whether the checkpoint says every task of phase 1 was completed.
    bool PhaseCompleted() const;

    // Files of a kind ("pv", "argo", anything else SISSI), as the absence import finds them too.
    static QString MappingFolder(const QString &kind);
    static QString TypeListName(const QString &kind);
    static QString ConfigFileName(const QString &kind);
    static QString ConfigPath(const QString &kind);
    static QString LocalMappingFile(const QString &kind);
    static QString ArchiveCode(const QString &kind);
    // Copies the configurations that come with the program into the configuration folder
    // when they are not there (an existing one, perhaps adapted, is kept).
    static void InstallShippedConfigs();
    // One line of a type list: the values' texts joined by tabs, a tab or line break inside a
    // value turned into a space, so that no value can shift the fields.
    static QString TypeListLine(const QVariantList &values);
    // Writes the lines (each ended by CR LF), replacing the file; false when it cannot be written.
    static bool WriteTypeList(const QString &fileName, const QStringList &lines);

    void done(int r) override;

protected:
    void OkClick() override;
    void showEvent(QShowEvent *e) override;

private:
    void FormCreate();
    void FormClose();
    bool exportPersonnelTypes(const QString &fileName);
    bool exportSourceTypes(const QString &fileName, bool argo);
    template <typename Work> void withActionsOff(Work work);

    TdmModAtt *m_ctl = nullptr;
    QStringList m_logLines;
    bool m_activated = false;
    bool m_running = false;
    bool m_mapped = false;
    bool m_noSource = false;
    int m_typeCount = -1;   // types in the list written at opening; -1 when none was written
    bool m_confirmFailed = false;
    bool m_closed = false;
};
