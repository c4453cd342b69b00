/*
 * Builds document snapshots from decoded fields or from a deferred read whose other field values
 * stay as spans of the stored text. That encoded part sits in a shared `Encoded` block, so every
 * copy of a snapshot shares one decode. `data()` decodes all spans once under a mutex, publishes
 * the result with a release store and drops the text. `field()` decodes only the one span it
 * needs.
 */
#include "platform/firestore/document_snapshot.h"

#include "platform/firestore/decoded_documents.h"
#include "platform/firestore/document_codec.h"
#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/query_evaluator.h"

#include <QDebug>

#include <atomic>
#include <mutex>

namespace veltora::firestore {

struct DocumentSnapshot::Encoded
{
    QByteArray text;
    QList<DocumentCodec::Deferring::Span> spans;
    // Read without the lock on fast paths: the acquire loads pair with the release store in
    // `data()`, so `all` is complete once this reads true.
    std::atomic<bool> done = false;
    std::mutex decoding;
    Map all; ///< once `done`

    ~Encoded();
};

namespace {

// Counts live `Encoded` blocks that hold a full decode: raised once per block in `data()`, lowered
// in the destructor only if that block was done.
std::atomic<qint64> keptDecodes = 0;

} // namespace

DocumentSnapshot::Encoded::~Encoded()
{
    if (done.load(std::memory_order_acquire))
        keptDecodes.fetch_sub(1, std::memory_order_relaxed);
}

qint64 keptDecodedDocuments()
{
    return keptDecodes.load(std::memory_order_relaxed);
}

namespace {

Value decodeSpan(const QByteArray &text, const DocumentCodec::Deferring::Span &span)
{
    // `fromRawData` does not copy, so the slice points into `text`, which must stay alive and
    // unchanged during the call; a span with start 10 and length 4 decodes bytes 10 to 13.
    return DocumentCodec::decodeValue(
        QByteArray::fromRawData(text.constData() + span.start, span.length));
}

} // namespace

DocumentSnapshot::DocumentSnapshot(const QString &path, bool exists, const Map &data,
                                   Timestamp createTime, Timestamp updateTime)
    : m_path(path)
    , m_exists(exists)
    , m_data(exists ? data : Map())
    , m_createTime(createTime)
    , m_updateTime(updateTime)
{}

DocumentSnapshot::DocumentSnapshot(const QString &path, const DocumentCodec::Deferring &read,
                                   Timestamp createTime, Timestamp updateTime)
    : m_path(path)
    , m_exists(true)
    , m_data(read.fields)
    , m_createTime(createTime)
    , m_updateTime(updateTime)
{
    // Without spans every field is already in `m_data`, so no block is made and `data()` returns
    // `m_data` itself.
    if (!read.spans.isEmpty()) {
        m_encoded = std::make_shared<Encoded>();
        m_encoded->text = read.text;
        m_encoded->spans = read.spans;
    }
}

const Map &DocumentSnapshot::data() const &
{
    if (!m_encoded)
        return m_data;
    Encoded &encoded = *m_encoded;
    if (encoded.done.load(std::memory_order_acquire))
        return encoded.all;
    const std::lock_guard lock(encoded.decoding);
    // Checked again under the lock: another thread may have finished the decode while this one
    // waited.
    if (!encoded.done.load(std::memory_order_relaxed)) {
        // Starts from the fields decoded at once, so the result holds every field.
        Map all = m_data;
        for (const DocumentCodec::Deferring::Span &span : std::as_const(encoded.spans)) {
            try {
                all.insert(span.name, decodeSpan(encoded.text, span));
            } catch (const FirestoreException &e) {
                // The text was whole when read; a value that still cannot be decoded
                // is left out rather than shown wrong.
                qWarning().noquote() << m_path << span.name << e.text();
            }
        }
        encoded.all = all;
        // Once cleared, `field()` can no longer find spans and relies on `done` to read from `all`
        // instead.
        encoded.text.clear();
        encoded.spans.clear();
        keptDecodes.fetch_add(1, std::memory_order_relaxed);
        encoded.done.store(true, std::memory_order_release);
    }
    return encoded.all;
}

std::optional<Value> DocumentSnapshot::field(const QString &name) const
{
    const auto it = m_data.constFind(name);
    if (it != m_data.cend())
        return *it;
    if (!m_encoded)
        return std::nullopt;
    Encoded &encoded = *m_encoded;
    // Before the full decode the value is decoded from its span and returned without being kept,
    // so repeated calls decode again.
    if (!encoded.done.load(std::memory_order_acquire)) {
        const std::lock_guard lock(encoded.decoding);
        if (!encoded.done.load(std::memory_order_relaxed)) {
            for (const DocumentCodec::Deferring::Span &span : std::as_const(encoded.spans)) {
                if (span.name != name)
                    continue;
                try {
                    return decodeSpan(encoded.text, span);
                } catch (const FirestoreException &) {
                    return std::nullopt; // as `data()` leaves it out
                }
            }
            return std::nullopt;
        }
    }
    // Reached only for names not in `m_data`; `all` also holds those fields, so a miss here means
    // the field is absent.
    const auto found = encoded.all.constFind(name);
    return found == encoded.all.cend() ? std::nullopt : std::optional<Value>(*found);
}

QString DocumentSnapshot::id() const
{
    return m_path.section(QLatin1Char('/'), -1);
}

Value DocumentSnapshot::get(const QString &fieldPath) const
{
    // Dotted paths are walked by `QueryEvaluator`; a missing path yields a default `Value`.
    return QueryEvaluator::fieldValue(*this, fieldPath).value_or(Value());
}

bool DocumentSnapshot::contains(const QString &fieldPath) const
{
    return QueryEvaluator::fieldValue(*this, fieldPath).has_value();
}

} // namespace veltora::firestore
