#include "document_snapshot.h"

#include "document_codec.h"
#include "firestore_exception.h"
#include "query_evaluator.h"

#include <QDebug>

#include <mutex>

namespace veltora::firestore {

struct DocumentSnapshot::Encoded
{
    QStringList names;
    QList<std::pair<QString, QByteArray>> fields;
    std::once_flag decoded;
    Map all;
};

DocumentSnapshot::DocumentSnapshot(const QString &path, bool exists, const Map &data,
                                   Timestamp createTime, Timestamp updateTime)
    : m_path(path)
    , m_exists(exists)
    , m_data(exists ? data : Map())
    , m_createTime(createTime)
    , m_updateTime(updateTime)
{}

DocumentSnapshot::DocumentSnapshot(const QString &path, const Map &fields,
                                   const QList<std::pair<QString, QByteArray>> &encoded,
                                   Timestamp createTime, Timestamp updateTime)
    : m_path(path)
    , m_exists(true)
    , m_data(fields)
    , m_createTime(createTime)
    , m_updateTime(updateTime)
{
    if (!encoded.isEmpty()) {
        m_encoded = std::make_shared<Encoded>();
        m_encoded->fields = encoded;
        for (const auto &field : encoded)
            m_encoded->names.append(field.first);
    }
}

const Map &DocumentSnapshot::data() const
{
    if (!m_encoded)
        return m_data;
    Encoded &encoded = *m_encoded;
    std::call_once(encoded.decoded, [&] {
        encoded.all = m_data;
        for (const auto &[name, text] : std::as_const(encoded.fields)) {
            try {
                encoded.all.insert(name, DocumentCodec::decodeValue(text));
            } catch (const FirestoreException &e) {
                // The text was whole when read; a value that still cannot be decoded
                // is left out rather than shown wrong.
                qWarning().noquote() << m_path << name << e.text();
            }
        }
        encoded.fields.clear();
    });
    return encoded.all;
}

std::optional<Value> DocumentSnapshot::field(const QString &name) const
{
    const auto it = m_data.constFind(name);
    if (it != m_data.cend())
        return *it;
    if (!m_encoded || !m_encoded->names.contains(name))
        return std::nullopt;
    const Map &all = data();
    const auto found = all.constFind(name);
    return found == all.cend() ? std::nullopt : std::optional<Value>(*found);
}

QString DocumentSnapshot::id() const
{
    return m_path.section(QLatin1Char('/'), -1);
}

Value DocumentSnapshot::get(const QString &fieldPath) const
{
    return QueryEvaluator::fieldValue(*this, fieldPath).value_or(Value());
}

bool DocumentSnapshot::contains(const QString &fieldPath) const
{
    return QueryEvaluator::fieldValue(*this, fieldPath).has_value();
}

} // namespace veltora::firestore
