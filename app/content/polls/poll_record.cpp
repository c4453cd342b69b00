/*
 * Turns a raw poll document into a PollRecord, checking each field's type and keeping the default
 * where it does not match. The title, subtitle and damage marker of a tile are derived from the
 * record. The audience keys and labels offered by the dialog's chooser are also listed here.
 */
#include "app/content/polls/poll_record.h"

namespace veltora::content {

using firestore::Map;
using firestore::Value;

PollRecord PollRecord::fromData(const Map &data)
{
    PollRecord poll;
    const Value question = data.value(QStringLiteral("question"));
    if (question.type() == Value::Type::String)
        poll.question = question.toString();
    const Value target = data.value(QStringLiteral("target"));
    if (target.type() == Value::Type::String)
        poll.target = target.toString();

    const Value options = data.value(QStringLiteral("options"));
    // textsOnly starts true only for an array and turns false at the first non-string entry, while
    // string entries are still collected. Example: ["A", 3, "B"] gives options A and B with
    // optionsValid false.
    bool textsOnly = options.type() == Value::Type::Array;
    if (textsOnly) {
        for (const Value &option : options.toArray()) {
            if (option.type() == Value::Type::String)
                poll.options.append(option.toString());
            else
                textsOnly = false;
        }
    }
    // A missing options field or a single text also fails; ["Evet"] gives one option and
    // optionsValid false.
    poll.optionsValid = textsOnly && poll.options.size() >= 2;

    const Value votes = data.value(QStringLiteral("votes"));
    if (votes.type() == Value::Type::Map)
        poll.voteCount = int(votes.toMap().size());
    else
        poll.votesValid = votes.isNull();
    return poll;
}

QList<PollRecord::Audience> PollRecord::audiences()
{
    return {
        {QStringLiteral("all"), QStringLiteral("Herkes")},
        {QStringLiteral("kpss_lisans"), QStringLiteral("KPSS Lisans")},
        {QStringLiteral("yks_tyt"), QStringLiteral("YKS TYT")},
    };
}

QString PollRecord::title() const
{
    return question.isEmpty() ? QStringLiteral("Soru yok") : question;
}

QString PollRecord::subtitle() const
{
    return QStringLiteral("Hedef: ") + target + QStringLiteral(" • Toplam Oy: ")
           + QString::number(voteCount);
}

QString PollRecord::damageText() const
{
    // Option damage is checked before vote damage, so only one marker text is ever returned.
    if (!optionsValid)
        return QStringLiteral("⚠️ Seçenekler eksik veya hatalı");
    if (!votesValid)
        return QStringLiteral("⚠️ Oy verisi okunamadı");
    return QString();
}

} // namespace veltora::content
