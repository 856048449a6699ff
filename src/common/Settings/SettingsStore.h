#pragma once

#include <QByteArray>
#include <QString>

#include <boost/rational.hpp>

#include <string>

// Typed access to the settings stores of the application. `shared` addresses the shared store,
// which holds the settings common to the maker's applications; without a shared store, and
// when `shared` is false, the primary store is used. A read of a key that holds nothing gives
// the default.

void write(std::string const& key, std::string const& value, bool shared);
void write(std::string const& key, QString const& value, bool shared);
void write(std::string const& key, bool const& value, bool shared);
void write(std::string const& key, int const& value, bool shared);
void write(std::string const& key, QByteArray const& value, bool shared);
// Kept as two ints, the numerator under key + "_N" and the denominator under key + "_D". A value
// whose parts do not fit in 32-bit ints is not stored.
void write(std::string const& key, boost::rational<long long> const& value, bool shared);

std::string read(std::string const& key, std::string const& defaultValue, bool shared);
QString read(std::string const& key, QString const& defaultValue, bool shared);
bool read(std::string const& key, bool const& defaultValue, bool shared);
int read(std::string const& key, int const& defaultValue, bool shared);
// The default is unused: a byte array never written reads as an empty array.
QByteArray read(std::string const& key, QByteArray const& defaultValue, bool shared);
// Gives the default unless both parts are stored and the denominator is not zero.
boost::rational<long long> read(
    std::string const& key, boost::rational<long long> const& defaultValue, bool shared);
