#pragma once
#include <QString>
#include <functional>
#include <memory>

class QzQueryCollection;

// What a staff-registry page shares with its host form: the host's connection and subject,
// and the host's subject-changed notification, which the page chains (its own handler
// first, then the one installed before it) and puts back when it goes.
class TZetAnaPageHook
{
public:
    using Handler = std::function<void(int ianaid)>;
    // Installs the page's handler in the host, remembering the previous one.
    explicit TZetAnaPageHook(Handler own);
    // Puts the previous handler back.
    ~TZetAnaPageHook();
    TZetAnaPageHook(const TZetAnaPageHook &) = delete;
    TZetAnaPageHook &operator=(const TZetAnaPageHook &) = delete;

    // Calls the handler that was installed before this page's, if any.
    void CallPrevious(int ianaid) const;

    // The subject the host shows (0 when none) and the host's connection name.
    static int HostSubject();
    static QString HostConnection();
    // Puts the dataset on the host's connection, sets its IANAID to the subject and opens it.
    static void BindDataSet(QzQueryCollection *ds, int ianaid);
    // Sets the open dataset's IANAID and reads it again; a closed dataset stays closed.
    static void Reopen(QzQueryCollection *ds, int ianaid);

private:
    Handler m_previous;
    std::shared_ptr<bool> m_alive;
};
