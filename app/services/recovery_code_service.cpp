/*
 * Generates recovery code sets and checks typed codes against an account's profile.
 * generateCodeSet draws distinct codes from generateSingleCode, and generateAndSaveNewCodes stores
 * them. verifyAndConsumeCode normalizes the input and runs a database transaction whose attempt
 * reads the profile and hands the snapshot to check. check decides the answer and queues the
 * consuming update in that same transaction. Malformed stored data raises inside check and comes
 * back as an "error" answer.
 */
#include "app/services/recovery_code_service.h"

#include "app/services/backends.h"
#include "app/services/user_profile_store.h"

#include "app/services/error_text.h"
#include "platform/firestore/firestore.h"

#include <QDebug>
#include <QRandomGenerator>

#include <cmath>
#include <stdexcept>

namespace veltora::services {

using firestore::Value;

namespace {

/// The text form of a stored scalar, as the other clients write it.
QString scalarText(const Value &value)
{
    switch (value.type()) {
    case Value::Type::String:
        return value.toString();
    case Value::Type::Integer:
        return QString::number(value.toInt());
    case Value::Type::Double: {
        const double d = value.toDouble();
        // Whole doubles keep a ".0" suffix, so 3.0 gives "3.0"; other doubles use 17 significant
        // digits, so 2.5 gives "2.5". The 1e15 bound keeps the qint64 conversion exact.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d)) + QStringLiteral(".0");
        return QString::number(d, 'g', 17);
    }
    case Value::Type::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        // Other types give empty text, which never equals the non-empty normalized input and is
        // skipped as a PIN.
        return {};
    }
}

RecoveryCheckResult answer(const QString &reason, const QString &code = {}, int remaining = 0)
{
    RecoveryCheckResult result;
    result.isValid = reason == QLatin1String("success");
    result.reason = reason;
    result.code = code;
    result.remainingCount = remaining;
    return result;
}

/// Decides on one read of the profile and queues the write that consumes the code.
RecoveryCheckResult check(const firestore::DocumentSnapshot &profile, const QString &input,
                          const QString &normalizedInput, firestore::Transaction &transaction,
                          const firestore::DocumentReference &ref)
{
    if (!profile.exists())
        return answer(QStringLiteral("not_found"));

    const Value codes = profile.get(QStringLiteral("recoveryCodes"));
    // A null list passes on to the loop; any other non-list type raises, which
    // verifyAndConsumeCode reports as an "error" answer.
    if (!codes.isNull() && codes.type() != Value::Type::Array)
        throw std::runtime_error("recoveryCodes is not a list");
    firestore::Array entries = codes.toArray();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).type() != Value::Type::Map)
            throw std::runtime_error("a recovery code entry is not a map");
        firestore::Map entry = entries.at(i).toMap();
        // Other clients may leave "normalized" out, or write it as null.
        const Value stored = entry.value(QStringLiteral("normalized"));
        // The stored normalized text is compared upper-cased. Without it, the shown code is
        // normalized here, so an entry with code "ab3d-x9z" gives the key "AB3DX9Z".
        const QString key = !stored.isNull() ? scalarText(stored)
                                             : RecoveryCodeService::normalize(
                                                 scalarText(entry.value(QStringLiteral("code"))));
        if (key.toUpper() != normalizedInput)
            continue;
        const QString storedCode = scalarText(entry.value(QStringLiteral("code")));
        // A used code answers already_used with no write, so typing it again changes nothing.
        if (entry.value(QStringLiteral("isUsed")).toBool())
            return answer(QStringLiteral("already_used"), storedCode);

        entry.insert(QStringLiteral("isUsed"), true);
        entry.insert(QStringLiteral("usedAt"), firestore::Timestamp::now());
        // The list is written back whole, with only entry i changed; the update is queued on the
        // transaction and applies when it commits.
        entries[i] = entry;
        transaction.update(ref, {{QStringLiteral("recoveryCodes"), entries},
                                 {QStringLiteral("lastRecoveryCodeUsedAt"),
                                  firestore::FieldValue::serverTimestamp()}});
        int remaining = 0;
        // Counts the unused entries after the change: six codes with one used earlier leave four.
        for (const Value &other : entries) {
            if (!other.toMap().value(QStringLiteral("isUsed")).toBool())
                ++remaining;
        }
        return answer(QStringLiteral("success"), storedCode, remaining);
    }

    const QString pin = scalarText(profile.get(QStringLiteral("securityPin")));
    // Reached only when no code matched. The PIN is compared to the trimmed input as typed, not
    // normalized, so case and dashes must match.
    if (!pin.isEmpty() && pin == input.trimmed()) {
        if (profile.get(QStringLiteral("securityPinUsed")).toBool())
            return answer(QStringLiteral("already_used"), pin);
        transaction.update(ref, {{QStringLiteral("securityPinUsed"), true},
                                 {QStringLiteral("lastRecoveryCodeUsedAt"),
                                  firestore::FieldValue::serverTimestamp()}});
        return answer(QStringLiteral("success"), pin, 0);
    }
    return answer(QStringLiteral("not_found"));
}

} // namespace

QString RecoveryCodeService::generateSingleCode()
{
    static_assert(sizeof(kAlphabet) - 1 == 32, "256 must be a multiple of the alphabet size");
    QString code;
    code.reserve(9);
    for (int i = 0; i < 8; ++i) {
        if (i == 4)
            code += QLatin1Char('-');
        // The low byte of a system random value picks a symbol: byte 197 gives 197 % 32 = 5, the
        // symbol F.
        const quint32 byte = QRandomGenerator::system()->generate() & 0xFF;
        code += QLatin1Char(kAlphabet[byte % 32]);
    }
    return code;
}

QList<RecoveryCode> RecoveryCodeService::generateCodeSet()
{
    QStringList codes;
    // Duplicates are drawn again, so the set always holds kSetSize different codes.
    while (codes.size() < kSetSize) {
        const QString code = generateSingleCode();
        if (!codes.contains(code))
            codes.append(code);
    }
    QList<RecoveryCode> set;
    for (const QString &code : codes)
        set.append(RecoveryCode{code, normalize(code), false, std::nullopt});
    return set;
}

QString RecoveryCodeService::normalize(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Only ASCII ranges are kept; other letters, dashes and spaces are dropped, so "ab3d-x9z "
        // becomes "AB3DX9Z".
        if (u >= u'a' && u <= u'z')
            result += QChar(u - u'a' + u'A');
        else if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            result += c;
    }
    return result;
}

QCoro::Task<QList<RecoveryCode>> RecoveryCodeService::generateAndSaveNewCodes(QString uid)
{
    const QList<RecoveryCode> set = generateCodeSet();
    firestore::Array entries;
    for (const RecoveryCode &code : set)
        entries.append(code.toMap());
    const firestore::Map fields{{QStringLiteral("recoveryCodes"), entries},
                                {QStringLiteral("recoveryCodesCreatedAt"),
                                 firestore::FieldValue::serverTimestamp()}};
    // The set is returned only after the write completes; a failed write raises out of the
    // co_await.
    QCoro::Task<void> writing = UserProfileStore::merge(uid, fields);
    co_await writing;
    co_return set;
}

QCoro::Task<RecoveryCheckResult> RecoveryCodeService::verifyAndConsumeCode(QString input,
                                                                           QString uid)
{
    // Locals, not the parameters, go into the lambda below: GCC 12 mishandles
    // coroutine parameters captured by a lambda.
    const QString typed = input;
    const QString normalizedInput = normalize(typed);
    // Input with no ASCII letters or digits answers not_found without touching the database.
    if (normalizedInput.isEmpty())
        co_return answer(QStringLiteral("not_found"));

    try {
        const firestore::DocumentReference ref = UserProfileStore::document(uid);
        RecoveryCheckResult result;
        // A retried attempt reads the document again and decides anew.
        const std::function<QCoro::Task<void>(firestore::Transaction &)> attempt =
            [&typed, &normalizedInput, &ref,
             &result](firestore::Transaction &transaction) -> QCoro::Task<void> {
            QCoro::Task<firestore::DocumentSnapshot> reading = transaction.get(ref);
            const firestore::DocumentSnapshot profile = co_await reading;
            result = check(profile, typed, normalizedInput, transaction, ref);
        };
        QCoro::Task<void> transaction = Backends::database().runTransaction(attempt);
        co_await transaction;
        co_return result;
    } catch (const std::exception &e) {
        // Every std::exception lands here, including those check raises for malformed entries, and
        // becomes an error answer that carries the failure's text.
        const QString text = ErrorText::of(e);
        qDebug().noquote() << "verifyAndConsumeCode hatası: " + text;
        RecoveryCheckResult failure = answer(QStringLiteral("error"));
        failure.error = text;
        co_return failure;
    }
}

} // namespace veltora::services
