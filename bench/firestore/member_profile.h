#pragma once

#include "platform/firestore/value.h"

#include <QJsonValue>
#include <QRandomGenerator>

namespace veltora::bench {

/// A member's name as the generator makes them: two or three syllables, an initial and a
/// number, e.g. "Kaleyi M417".
QString randomMemberName(QRandomGenerator &random);
/// A small member profile of `users`, the i-th of a seeded run.
firestore::Map memberProfile(QRandomGenerator &random, int i);
/// The value as plain JSON: times as ISO 8601 texts, references as paths.
QJsonValue plainJson(const firestore::Value &value);

} // namespace veltora::bench
