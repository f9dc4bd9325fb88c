#pragma once

// Built-in type OIDs of PostgreSQL (pg_type.h is a server header, not part of libpq-dev).
namespace orvix::data::pgtype {
constexpr unsigned Bool = 16;
constexpr unsigned Bytea = 17;
constexpr unsigned Int8 = 20;
constexpr unsigned Int2 = 21;
constexpr unsigned Int4 = 23;
constexpr unsigned Text = 25;
constexpr unsigned Oid = 26;
constexpr unsigned Float4 = 700;
constexpr unsigned Float8 = 701;
constexpr unsigned Date = 1082;
constexpr unsigned Timestamp = 1114;
constexpr unsigned TimestampTz = 1184;
constexpr unsigned Numeric = 1700;
} // namespace orvix::data::pgtype
