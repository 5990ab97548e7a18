#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <memory>
#include "loader/gvoUCfgdatabind.h"

class TdmLoader;
class TQzClientDataSet;
class TQzIniFile;

// Run controller of the data-loading framework: one import (one configuration document) with
// its working folders, run id, checkpoint file, log and task engine. Phase 1 runs the four
// tasks in one frame that logs, shows and swallows every stop; a later run resumes after the
// last task completed.
class TdmModAtt : public QObject
{
    Q_OBJECT
public:
    explicit TdmModAtt(QObject *parent = nullptr);
    ~TdmModAtt() override;

    // Connection of the configured queries (not owned); its user is written into the log.
    void SetConnection(const QSqlDatabase &db) { m_db = db; }
    QSqlDatabase Connection() const { return m_db; }

    // The caller's log display (not owned): every log line is added to it and signalled.
    void SetLogLines(QStringList *lines) { m_logLines = lines; }
    QStringList *LogLines() const { return m_logLines; }

    TXMLFerloType &Root() { return m_root; }
    const TXMLFerloType &Root() const { return m_root; }
    bool ConfigLoaded() const { return m_loaded; }
    QString ConfigFile() const { return m_configFile; }
    TQzIniFile *IniFile() const { return m_ini.get(); }
    TdmLoader *Loader() const { return m_loader; }
    const QString &RunId() const { return m_runId; }

    // Folders of every import, under the installation's main folder, each ending with '/'.
    static QString DbLocalDir();   // "USR/DATI/FERLO/DBLOCAL/"
    static QString LogDir();       // "VAR/LOG/FERLO/"
    static QString IniDir();       // "ETC/FERLO/"

    // Code + "_" + SubCode of the loaded configuration.
    QString GetImportId() const;
    QString GetLocalPrefix() const { return GetImportId() + QLatin1Char('~'); }
    QString GetLogFileName() const { return LogDir() + GetImportId() + QStringLiteral(".log"); }
    QString GetIniFileName() const { return IniDir() + GetImportId() + QStringLiteral(".ini"); }
    // The local file of a name given by the configuration.
    QString LocalFileName(const QString &configuredName) const { return DbLocalDir() + GetLocalPrefix() + configuredName; }

    // Loads the document and prepares the folders. A missing or malformed document throws
    // QzError; false (after the message) when a folder cannot be created.
    bool LoadConfig(const QString &fileName);
    // Creates the working folders and opens the checkpoint file; on a folder that cannot be
    // created shows "Impossibile creare ..." and answers false (no run can start).
    bool PrepareFolders();

    void AddLog(const QString &text);
    void WriteLogHeader();
    // Appends the lines logged since the last save to the import's log file; throws QzError
    // when the file cannot be written (the lines then stay for the next save).
    void SaveLog();

    // Both log, show and swallow every stop of their work; they throw QzError only when the
    // log file cannot be written.
    void RunPhase1();
    void DropLocalDb();

    // Fills target from the configured query of that code (exact letter case), its named
    // parameters taken from params (lines name=type,value). No such query: target stays closed.
    // A query that is not one SELECT, or a parameter that cannot be converted, throws.
    void OpenConfigQuery(QObject *owner, const QString &queryCode, const QStringList &params,
                         TQzClientDataSet *target);
    // The typed value of a parameter of the list given to OpenConfigQuery; throws QzError
    // when the name is missing or its value does not convert.
    QVariant ParamToVariant(const QString &name) const;
    static QVariant ParamToVariant(const QStringList &params, const QString &name);

    // Whether a statement is one SELECT (a WITH ... SELECT too), comments and a final ';' allowed.
    static bool IsSingleSelect(const QString &sql);

    virtual void DoAfterLoadData();

signals:
    void OnAfterLoadData(TdmModAtt *sender);
    void LogLineAdded(const QString &line);

private:
    template <typename Work> void runFrame(const QString &start, const QString &stop, Work work);

    QSqlDatabase m_db;
    QStringList *m_logLines = nullptr;
    QStringList m_unsaved;
    TXMLFerloType m_root;
    bool m_loaded = false;
    bool m_foldersReady = false;
    QString m_configFile;
    std::unique_ptr<TQzIniFile> m_ini;
    TdmLoader *m_loader;
    QString m_runId;
    QStringList m_queryParams;
};

extern TdmModAtt *dmModAtt;
