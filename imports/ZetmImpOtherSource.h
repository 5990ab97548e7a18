#pragma once
#include <QDate>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class TQzAdoConnection;
class TQzAdoQuery;
class TPYMNormalizeString;
class TPYMFilterString;
class TPYMAnaIoccGen;

// Import data module: connections to the outside sources, their fixed statements, the kind
// of the import under way, and the routines that write imported staff into the registry.
class TdmZetImpOtherSource : public QObject
{
    Q_OBJECT
    // the catalogue sets it by name: the core does not depend on the import module
    Q_PROPERTY(QString SourceKind MEMBER SourceKind)
public:
    explicit TdmZetImpOtherSource(QObject *parent = nullptr);
    ~TdmZetImpOtherSource() override;
    virtual void DataModuleCreate();
    void DataModuleDestroy();

    TQzAdoConnection *SissiConnection = nullptr;
    TQzAdoQuery *AdoQAnagrafe = nullptr;
    TQzAdoQuery *AdoQcountAnagrafe = nullptr;
    TPYMNormalizeString *normStr = nullptr;
    TPYMFilterString *filtStr = nullptr;
    TPYMAnaIoccGen *ccioAna = nullptr;
    TQzAdoConnection *ArgoConnection = nullptr;
    TQzAdoQuery *ADOQSelTsaType = nullptr;
    TQzAdoQuery *ADOQSelAssenze = nullptr;

    // "pv", "argo" or "sissi": set before an import or mapping window opens, cleared when it closes.
    QString SourceKind;

    // The working institution; 0 when it is not set.
    int InstitutionId() const;

    // "FILE NAME=" and the description file under the configuration folder.
    static QString SissiConnectionString();
    static QString ArgoConnectionString();
    static QString ArgoPersConnectionString();
    // Connect, showing "Errore connessione sissi/argo: ..." on failure; Argo tries its second
    // description silently before giving up.
    bool ConnectSissi();
    bool ConnectArgo();
    void DisconnectSources();

    // The fixed statements sent to the outside products.
    static QString ArgoStaffSql();
    static QString ArgoStaffCountSql();
    static QString SissiStaffSql();
    static QString SissiStaffCountSql();
    static QString ArgoAbsenceSql();
    static QString SissiAbsenceSql();
    static QString ArgoAbsenceTypeSql();
    static QString SissiAbsenceTypeSql();

    // Opens ADOQSelAssenze with the absences touching the days DStart..DEnd (permits on those
    // days) and ADOQSelTsaType, for Argo or (any other kind) SISSI; false, after a message,
    // when either cannot be opened.
    bool OpenAbsenceSource(const QDate &DStart, const QDate &DEnd);

    // ---- staff import ------------------------------------------------------------------
    // How a source person is already known: by its link ("FoundInMappingtable", idAna set),
    // by surname, name and birth date ("foundInAna") or not at all (empty, idAna 0).
    void FindKnownPerson(const QString &sourceIdent, const QString &sourceType, const QString &cognome,
                         const QString &nome, const QString &dataNascita, QString &matchKind, int &idAna) const;
    // A "dd/mm/yyyy" text as a date; 1 January 1900 for a text that is not a date.
    static QDate SourceBirthDate(const QString &text);

    // Inserts or updates one person with its link, category and personnel rows, as one unit
    // of work. Throws QzError on a database error; returns a notice for the user (empty when
    // there is nothing to say), e.g. a personnel row of another institution left unchanged.
    QString ImportOtherSourcePerson(const QString &Cognome, const QString &Nome, const QString &DataNascita,
                                    const QString &CodiceFisc, const QString &CodCataComNasc, const QString &Sesso,
                                    const QString &SourceIdent, const QString &SourceType, const QString &Matricola,
                                    const QString &GiaPresente, const QString &MatchKind, int IdAna);
    // Links the subject to the source person; false when that link is already there.
    bool LinkSourceIdent(int IanaId, const QString &SourceIdent, const QString &SourceType);
    // Makes sure the subject has a staff-category row carrying the personnel number.
    bool EnsureStaffCategoryRow(int IanaId, const QString &Matricola, int &AnaCagId);
    enum TPersonnelRowState { PersonnelRowAdded, PersonnelRowPresent, PersonnelRowOtherInstitution, PersonnelRowNotFollowed };
    // Makes sure the category row has a personnel row; an existing one is left unchanged and
    // said to belong to another institution or not to be followed by this module.
    TPersonnelRowState EnsurePersonnelRow(int AnaCagId);

private:
    QSqlDatabase db() const;
    int drawKey(const QString &table) const;
    void logLine(const QString &text) const;
};

extern TdmZetImpOtherSource *dmZetImpOtherSource;
