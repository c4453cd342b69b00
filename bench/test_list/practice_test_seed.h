#pragma once

#include "platform/firestore/firestore.h"

namespace veltora::bench {

/// Writes `tests` tests of 10 questions each, as the question bank stores them, waiting
/// for approval, the later ones newer; in batches of 500.
void fillPracticeTests(firestore::Firestore &db, int tests);

} // namespace veltora::bench
