#pragma once

// Metric-compatible faces for the Windows faces the layouts name, where the
// system lacks those. The application asks Qt for them; the Windows build's
// Wine prefixes, which lack the Windows faces too, map the same ones in
// Wine's registry, reading this table: keep one pair to a line.
struct FontStandIn {
    const char* Face;
    const char* StandIn;
};

inline constexpr FontStandIn FontStandIns[] = {
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
};
