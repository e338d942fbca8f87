#pragma once
// The schema the build ships (data/Schema.dat of the source tree), loaded once for the
// tests that check text against it.

#include "check/TSchema.h"

inline const TSchema &ShippedSchema()
{
    static const TSchema Schema = [] {
        TSchema Loaded;
        Loaded.LoadFromFile(TESVOR_SCHEMA_FILE);
        return Loaded;
    }();
    return Schema;
}
