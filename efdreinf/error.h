#pragma once

#include <stdexcept>
#include <string>

namespace efdreinf {

// Every failure of the library carries a Portuguese message meant for the user.
class ReinfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Refused event content (missing field, wrong length, amount out of the layout's pattern).
class ValidationError : public ReinfError {
public:
    using ReinfError::ReinfError;
};

// Certificate unreadable, wrong password, expired or not yet valid.
class CertificateError : public ReinfError {
public:
    using ReinfError::ReinfError;
};

// Structure refused by the official schema.
class SchemaError : public ReinfError {
public:
    using ReinfError::ReinfError;
};

// Web service unreachable after every attempt.
class TransportError : public ReinfError {
public:
    using ReinfError::ReinfError;
};

// Answer text that cannot be read.
class AnswerError : public ReinfError {
public:
    using ReinfError::ReinfError;
};

} // namespace efdreinf
