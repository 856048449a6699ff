/*
 * Turns typed reads and writes of settings into calls on the application's settings managers. Each
 * overload converts its value to a kind the manager offers (string, bool, int or binary) and
 * reaches the manager through store(), which picks it for that one call. QString travels as UTF-8,
 * a byte array as a vector of unsigned char, and a rational as two ints under suffixed keys. A
 * read must therefore use the same type and the same shared flag as the write it answers.
 */
#include "Settings/SettingsStore.h"

#include "Settings/ApplicationManagers.h"

#include "Zanvel/Util/StringConversion.h"

#include <glog/logging.h>

#include <limits>
#include <optional>
#include <vector>

namespace {

using Store = boost::shared_ptr<Zanvel::App::ISettingsManager>;
using Rational = boost::rational<long long>;

// Part of the stored format: with key "Rate", 30000/1001 is kept as Rate_N = 30000 and Rate_D =
// 1001. Other suffixes would make fractions already stored read as the default.
std::string const numeratorSuffix = "_N";
std::string const denominatorSuffix = "_D";

// Chosen anew at every call; the counted reference keeps the store alive for the call.
Store store(bool shared)
{
    Zanvel::App::Application const& application = Settings::Details::application();
    if (shared) {
        if (Store sharedStore = application.GetSharedSettingsManager())
            return sharedStore;
    }
    Store primary = application.GetSettingsManager();
    // CHECK ends the process on null, so callers use the result of store() without testing it.
    CHECK(primary) << "The application object has no settings store";
    return primary;
}

std::vector<unsigned char> toBytes(QByteArray const& value)
{
    return std::vector<unsigned char>(value.constBegin(), value.constEnd());
}

QByteArray fromBytes(std::vector<unsigned char> const& value)
{
    return QByteArray(reinterpret_cast<char const*>(value.data()), static_cast<int>(value.size()));
}

bool fitsInInt(long long value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// Asks HasInt first because GetInt alone could not tell a stored part from its fallback. With only
// a numerator of 25 stored and a default of 30000/1001, the pair would otherwise read as 25/1001.
std::optional<long long> readPart(std::string const& key, long long defaultValue, bool shared)
{
    Store const chosen = store(shared);
    if (!chosen->HasInt(key))
        return std::nullopt;
    return chosen->GetInt(key, static_cast<int>(defaultValue));
}

} // namespace

void write(std::string const& key, std::string const& value, bool shared)
{
    store(shared)->SetString(key, value);
}

void write(std::string const& key, QString const& value, bool shared)
{
    store(shared)->SetString(key, Zanvel::Util::toUtf8(value));
}

// A string literal as value selects this overload, since pointer to bool ranks above the
// conversion to std::string; pass a std::string or QString for text.
void write(std::string const& key, bool const& value, bool shared)
{
    store(shared)->SetBool(key, value);
}

void write(std::string const& key, int const& value, bool shared)
{
    store(shared)->SetInt(key, value);
}

void write(std::string const& key, QByteArray const& value, bool shared)
{
    store(shared)->SetBinary(key, toBytes(value));
}

// Cutting a part down to 32 bits would store another value, so such a value is refused.
void write(std::string const& key, Rational const& value, bool shared)
{
    // The rational is already in lowest terms, so 6000000000/2000000000 arrives as 3/1 and fits,
    // while 3000000000/1 is refused and leaves the earlier entry as it was.
    if (!fitsInInt(value.numerator()) || !fitsInInt(value.denominator())) {
        LOG(ERROR) << "Not storing " << key << ": " << value.numerator() << "/" << value.denominator()
                   << " does not fit in 32-bit parts";
        return;
    }
    store(shared)->SetInt(key + numeratorSuffix, static_cast<int>(value.numerator()));
    store(shared)->SetInt(key + denominatorSuffix, static_cast<int>(value.denominator()));
}

std::string read(std::string const& key, std::string const& defaultValue, bool shared)
{
    return store(shared)->GetString(key, defaultValue);
}

QString read(std::string const& key, QString const& defaultValue, bool shared)
{
    return Zanvel::Util::fromUtf8(store(shared)->GetString(key, Zanvel::Util::toUtf8(defaultValue)));
}

bool read(std::string const& key, bool const& defaultValue, bool shared)
{
    return store(shared)->GetBool(key, defaultValue);
}

int read(std::string const& key, int const& defaultValue, bool shared)
{
    return store(shared)->GetInt(key, defaultValue);
}

QByteArray read(std::string const& key, QByteArray const&, bool shared)
{
    return fromBytes(store(shared)->GetBinary(key, std::vector<unsigned char>()));
}

// A hand-edited or foreign store may hold a part that is missing, unreadable or out of the
// 32-bit range, or a zero denominator; any of them gives the default rather than a value that
// was never stored.
Rational read(std::string const& key, Rational const& defaultValue, bool shared)
{
    std::optional<long long> const numerator = readPart(key + numeratorSuffix, defaultValue.numerator(), shared);
    std::optional<long long> const denominator
        = readPart(key + denominatorSuffix, defaultValue.denominator(), shared);
    if (!numerator || !denominator)
        return defaultValue;
    // Must precede the construction below, as boost::rational throws on a zero denominator.
    if (*denominator == 0) {
        LOG(WARNING) << "The stored " << key << " has a zero denominator; using the default";
        return defaultValue;
    }
    // The constructor reduces the pair, so stored parts 50 and 2 give 25/1.
    return Rational(*numerator, *denominator);
}
