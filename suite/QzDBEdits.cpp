/*
 * Ties edits, check boxes and lookups to fields of a dataset. Bind subscribes a control to its
 * data source, whose signals lead to LoadFromField and UpdateEnabled; user input goes back through
 * WriteField, which works only outside browse mode. Two flags stop the loop between them:
 * m_loading marks text set by the program, and m_writing marks a change the control itself is
 * making. The lookup differs in that its field holds a key, while the text shown is read from a
 * list statement.
 */
#include "suite/QzDBEdits.h"
#include "suite/QzConnection.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzSearch.h"
#include "suite/QzSearchForm.h"
#include "suite/QzSql.h"
#include <QAbstractButton>
#include <QRegularExpressionValidator>
#include <QFormLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <memory>

// ---- QzDBControl ------------------------------------------------------------------------

void QzDBControl::Bind(QObject *self, TQzDataSource *src, const QString &field)
{
    // Drops the connections from the former source, or a control bound twice would answer to both.
    // The control is passed as self because QzDBControl is no QObject.
    if (m_src)
        QObject::disconnect(m_src, nullptr, self, nullptr);
    m_src = src;
    m_field = field;
    // A new binding cancels ReloadFromFrame, so the frame has to call it again after binding.
    m_reloadedByFrame = false;
    if (m_src) {
        auto reload = [this]() { LoadFromField(); UpdateEnabled(); };
        QObject::connect(m_src, &TQzDataSource::StateChange, self, reload);
        // a frame that reloads its detail controls itself has done so already
        QObject::connect(m_src, &TQzDataSource::DataChange, self, [this]() {
            if (!m_reloadedByFrame)
                Reload();
        });
        QObject::connect(m_src, &TQzDataSource::CurrentChange, self, [this]() {
            // the row Open reports after DataChange was shown on DataChange
            QzQueryCollection *ds = m_src ? m_src->DataSet() : nullptr;
            if (!m_reloadedByFrame && !(ds && ds->CurrentFromOpen()))
                Reload();
        });
        QObject::connect(m_src, &TQzDataSource::FieldChange, self, [this](const QString &name) {
            // Without the m_writing test a decimal edit would fight the user: "1," is written as
            // 1, and reloading would turn the text back into "1" before the decimals are typed.
            if (!m_writing && name.compare(m_field, Qt::CaseInsensitive) == 0)
                LoadFromField();
        });
    }
    LoadFromField();
    UpdateEnabled();
}

QVariant QzDBControl::FieldValue() const
{
    QzQueryCollection *ds = m_src ? m_src->DataSet() : nullptr;
    if (!ds || !ds->Active() || ds->FieldIndex(m_field) < 0)
        return QVariant();
    // The row number matters only when browsing; in the other states the field is read whatever
    // RecNo returns.
    if (ds->state() == QzQueryCollection::dsBrowse && ds->RecNo() < 0)
        return QVariant();
    return ds->FieldByName(m_field);
}

// A false result means nothing was written, and no message is shown; SetKeyValue passes it on to
// its caller.
bool QzDBControl::WriteField(const QVariant &v)
{
    QzQueryCollection *ds = m_src ? m_src->DataSet() : nullptr;
    if (!ds || ds->state() == QzQueryCollection::dsBrowse || ds->FieldIndex(m_field) < 0)
        return false;
    m_writing = true;
    ds->SetFieldByName(m_field, v);
    m_writing = false;
    return true;
}

void QzDBControl::UpdateEnabled()
{
    const bool editing = m_src && m_src->State() != 0;
    Widget()->setEnabled(editing && !m_readOnlyAlways);
}

QString QzDBControl::Caption()
{
    if (!m_caption.isEmpty())
        return m_caption;
    // the label of the form row that holds the control (or the row's first widget)
    QWidget *w = Widget();
    // Climbs from the control because a form may hold a container with the control inside, and
    // labelForField knows only the widget placed in the row itself.
    for (QWidget *p = w; p && p->parentWidget(); p = p->parentWidget()) {
        const auto forms = p->parentWidget()->findChildren<QFormLayout *>();
        for (QFormLayout *form : forms) {
            QWidget *label = form->labelForField(p);
            if (auto *l = qobject_cast<QLabel *>(label)) {
                QString t = l->text();
                t.remove(QLatin1Char('&'));
                t = t.trimmed();
                // "&Nome :" becomes "Nome": the shortcut mark goes first, then the closing colons,
                // then the space left before them.
                while (t.endsWith(QLatin1Char(':')))
                    t.chop(1);
                if (!t.trimmed().isEmpty())
                    return t.trimmed();
            }
        }
        // Going past the tab page or window could pick up a label that belongs to an outer form.
        if (p->parentWidget()->inherits("QTabWidget") || p->parentWidget()->isWindow())
            break;
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text().remove(QLatin1Char('&'));
    return m_field;
}

// An empty required field gets only the "obbligatorio" message; Validate is not run for it.
QString QzDBControl::CheckValue()
{
    if (m_required && IsBlank())
        return QStringLiteral("Il campo \"%1\" è obbligatorio: inserirlo prima di salvare.").arg(Caption());
    return Validate();
}

// The dynamic_cast is needed because QzDBControl is outside Qt's object tree. The root itself is
// not searched, and the edit inside a lookup is left out since it is a plain QLineEdit.
QList<QzDBControl *> QzDBControls(QWidget *root)
{
    QList<QzDBControl *> out;
    if (!root)
        return out;
    const auto widgets = root->findChildren<QWidget *>();
    for (QWidget *w : widgets)
        if (auto *c = dynamic_cast<QzDBControl *>(w))
            out << c;
    return out;
}

// ---- TQzDBEdit ----------------------------------------------------------------------------

QString QzDecimalText(double v)
{
    QLocale it(QLocale::Italian, QLocale::Italy);
    // "1.234" would read as a thousand to an Italian and as one to anybody else
    it.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen digits hide binary rounding: 0.1 + 0.2 is shown as "0,3", and 1234.5 as "1234,5".
    return it.toString(v, 'g', 15);
}

TQzDBEdit::TQzDBEdit(QWidget *parent) : QLineEdit(parent)
{
    setEnabled(false);
    connect(this, &QLineEdit::textChanged, this, [this]() {
        if (!m_loading)
            WriteField(TextValue());
    });
}

// The kind also steers TextValue and LoadFromField. The text is not reloaded here, so a kind set
// after binding shows from the next load on.
void TQzDBEdit::SetKind(Kind k)
{
    m_kind = k;
    if (k == ekInteger) {
        setValidator(new QIntValidator(this));
    } else if (k == ekFloat) {
        // digits with a comma or a point before the decimals: no letters, no thousands separators
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*([.,][0-9]*)?")), this));
    } else {
        setValidator(nullptr);
    }
}

// "12,5" gives 12.5 with either separator, while "-" or an empty text gives a null of the number's
// type. Text is kept with its outer spaces, although IsBlank ignores them.
QVariant TQzDBEdit::TextValue() const
{
    const QString t = text().trimmed();
    bool ok = false;
    switch (m_kind) {
    case ekInteger: {
        const int v = t.toInt(&ok);
        return ok ? QVariant(v) : QVariant(QMetaType(QMetaType::Int));
    }
    case ekFloat: {
        QString c = t;
        c.replace(QLatin1Char(','), QLatin1Char('.'));
        const double v = c.toDouble(&ok);
        return ok ? QVariant(v) : QVariant(QMetaType(QMetaType::Double));
    }
    case ekText:
    default:
        return text().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text());
    }
}

void TQzDBEdit::LoadFromField()
{
    const QVariant v = FieldValue();
    QString t;
    if (!v.isNull())
        t = m_kind == ekFloat ? QzDecimalText(v.toDouble()) : v.toString();
    // Equal text is left alone to keep the cursor in place. A typed "1,50" is stored as 1.5, so a
    // later load shows "1,5".
    if (t == text())
        return;
    m_loading = true;
    setText(t);
    m_loading = false;
}

// ---- TQzDBCheckBox ------------------------------------------------------------------------

TQzDBCheckBox::TQzDBCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    setEnabled(false);
    // Unchecking writes 0, not null. For a required box a null field is therefore blank until the
    // user toggles it, but 0 is a value.
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            WriteField(on ? 1 : 0);
    });
}

void TQzDBCheckBox::LoadFromField()
{
    // Null and numbers other than 1 show as unchecked, without changing the field.
    const bool on = FieldValue().toInt() == 1;
    if (on == isChecked())
        return;
    m_loading = true;
    setChecked(on);
    m_loading = false;
}

// ---- TQzDBLookupEdit ----------------------------------------------------------------------

TQzDBLookupEdit::TQzDBLookupEdit(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    edText = new QLineEdit(this);
    edText->setObjectName(QStringLiteral("edText"));
    buSearch = new QToolButton(this);
    buSearch->setObjectName(QStringLiteral("buSearch"));
    buSearch->setText(QStringLiteral("..."));
    // If the button took the focus, a click would end the editing in edText and run the
    // editingFinished handler before the search.
    buSearch->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edText, 1);
    layout->addWidget(buSearch);
    setFocusProxy(edText);
    edText->installEventFilter(this);
    setEnabled(false);
    connect(buSearch, &QToolButton::clicked, this, [this]() { OpenSearch(); });
    connect(edText, &QLineEdit::editingFinished, this, [this]() {
        // Only typing sets the modified mark, so passing through the edit with Tab neither clears
        // the key nor runs a query.
        if (!edText->isModified())
            return;
        if (edText->text().trimmed().isEmpty())
            SetKeyValue(QVariant());   // clearing the text clears the key
        else
            LoadFromField();           // an unconfirmed text is not a value
    });
}

void TQzDBLookupEdit::SetLookup(const QString &sql, const QString &keyField, const QString &listField,
                                const QString &searchField)
{
    m_sql = sql;
    m_keyField = keyField;
    m_listField = listField;
    m_searchField = searchField;
    // Reloading here lets SetLookup be called before or after SetDataSource.
    LoadFromField();
}

// The lookup's own connection wins, then the dataset's, then the global one.
QSqlDatabase TQzDBLookupEdit::connection() const
{
    if (m_db.isValid())
        return m_db;
    QzQueryCollection *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    return ds ? ds->Connection() : qqoQzGlobConn();
}

QString TQzDBLookupEdit::ListText(const QVariant &key) const
{
    if (key.isNull() || m_sql.isEmpty() || m_keyField.isEmpty())
        return QString();
    // Works on a copy, so the key condition added for this query does not stay in the parameters
    // that the search dialog receives.
    QzParams params = m_params;
    const QString sql = QzFillSearchSql(m_sql, {QzSearchCondition{m_keyField, key, QzSearchCondition::Equals}}, {}, params);
    QzQuery q(connection(), sql);
    q.params() = params;
    q.open();
    // A key missing from the list gives an empty text, the same as a null key.
    if (!q.next())
        return QString();
    const int i = q.record().indexOf(m_listField);
    return i >= 0 ? q.value(i).toString() : QString();
}

QString TQzDBLookupEdit::DisplayText() const
{
    // A hidden lookup may still owe a read, so asking for its text performs it first, even from
    // this const method.
    if (m_textPending)
        const_cast<TQzDBLookupEdit *>(this)->loadText();
    return edText->text();
}

// The delay applies only inside a window already shown; while the whole window is hidden the text
// is read at once.
void TQzDBLookupEdit::LoadFromField()
{
    // Out of view in a shown window (a detail page behind its list) the text is read when
    // it is shown or asked for, not on every row the list moves to.
    if (!isVisible() && window()->isVisible()) {
        m_textPending = true;
        return;
    }
    loadText();
}

void TQzDBLookupEdit::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_textPending)
        loadText();
}

void TQzDBLookupEdit::loadText()
{
    // Cleared before the query, so a list that fails is not tried again until the next reload.
    m_textPending = false;
    QString t;
    try {
        if (connection().isOpen())
            t = ListText(FieldValue());
    } catch (const QzError &) {
        t.clear();   // a list that cannot be read shows nothing; the search reports the error
    }
    m_loading = true;
    edText->setText(t);
    edText->setModified(false);
    m_loading = false;
}

// Reloads in both cases: after a write it shows the new key's text, and after a refusal it
// restores the text of the key still in the field. KeyChanged follows only a successful write,
// when the text is already up to date.
bool TQzDBLookupEdit::SetKeyValue(const QVariant &key)
{
    const bool ok = WriteField(key);
    LoadFromField();
    if (ok)
        emit KeyChanged(key);
    return ok;
}

bool TQzDBLookupEdit::OpenSearch(const QString &typed)
{
    if (!isEnabled())
        return false;
    // The unique_ptr deletes the dialog on each way out; otherwise its parent would keep every
    // search dialog until the lookup itself is destroyed.
    std::unique_ptr<TfmQzSearch> owned(SearchFormFactory ? SearchFormFactory(this, connection())
                                                         : new TfmQzSearch(this, connection()));
    TfmQzSearch &dlg = *owned;
    try {
        dlg.SetKeyField(m_keyField);
        dlg.SetSql(m_sql, m_params);
        dlg.SetSearchField(m_searchField.isEmpty() ? m_listField : m_searchField);
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
        return false;
    }
    dlg.SetSearchText(typed);
    // The host is called after the defaults are set, so that it can override them, and before the
    // width is fitted, which depends on the columns it leaves visible.
    emit ShowSearchForm(this, &dlg);
    FitSearchWidth(&dlg);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // An accepted dialog still yields false when the dataset does not take the key.
    return SetKeyValue(dlg.SelectedKey());
}

void TQzDBLookupEdit::FitSearchWidth(TfmQzSearch *dialog)
{
    if (dialog)
        dialog->FitToColumns();
}

bool TQzDBLookupEdit::eventFilter(QObject *o, QEvent *e)
{
    if (o == edText && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F8 || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Unmodified text is the list text of the present key; passing it on would narrow the
            // search to that entry.
            OpenSearch(edText->isModified() ? edText->text() : QString());
            // The key is consumed here, so Enter neither ends the editing in edText nor reaches a
            // default button of the window.
            return true;
        }
        // The typed character becomes the start of the search text and does not enter edText, so
        // cancelling the dialog leaves the shown text as it was.
        if (m_typingOpens && k->text().size() == 1 && k->text().at(0).isLetterOrNumber()) {
            OpenSearch(k->text());
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
