/*
 * Checks how a list of effect pointers is written to an archive and read back. EffectHolder
 * carries the list as its one field; writeArchive records the calls of the write, describeField
 * turns a field of that recording into strings, and readHolder rebuilds the object from it.
 * StrangerHolder produces a recording under the same name with a clip in the list, to see the
 * reader refuse it.
 */
#include "RecordingArchive.h"

#include "Effect/Blur.h"
#include "Effect/Object.h"
#include "Effect/Sharpen.h"

#include "Timeline/Clip.h"

#include "serialize/ObjectStorage.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A record that holds an effect list the way a clip does.
class EffectHolder : public virtual Serialize::ISerializable
{
public:
    // Lets the reader make an empty holder from nothing but its archive name; readHolder then
    // takes ownership of the new object.
    struct Creator : Serialize::BaseCreator
    {
        Serialize::ISerializable* CreateObject() const override { return new EffectHolder; }
    };
    std::string GetNameInArchive() const override { return "Test::EffectHolder"; }
    void Serialize(Serialize::ISerializer& s) const override { Serialize::writeBody(s, *this, "Test::EffectHolder"); }
    void Deserialize(Serialize::IDeserializer& d) override { Serialize::readBody(d, *this, "Test::EffectHolder"); }
    void Logging(Serialize::ILogger& l) const override { Serialize::logBody(l, *this, "Test::EffectHolder"); }

    // Names the field once for both directions: Self can bind to a const holder when writing or
    // logging and to a changeable one when reading.
    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("effects") & self.effects;
    }

    // The holder never deletes these. When writing they point at locals of the test, and after
    // reading the test has to delete them itself.
    std::deque<Effect::Object const*> effects;
};

// The name must match what GetNameInArchive returns, since that is what the reader finds in the
// recording.
Serialize::Registrator const g_holder("Test::EffectHolder", new EffectHolder::Creator);

// Writes under the holder's name a list that holds a clip instead of effects.
class StrangerHolder : public virtual Serialize::ISerializable
{
public:
    // This class registers no creator, so reading the name back makes an EffectHolder, which then
    // meets a clip where it expects effects.
    std::string GetNameInArchive() const override { return "Test::EffectHolder"; }
    void Serialize(Serialize::ISerializer& s) const override { Serialize::writeBody(s, *this, "Test::EffectHolder"); }
    void Deserialize(Serialize::IDeserializer& d) override { Serialize::readBody(d, *this, "Test::EffectHolder"); }
    void Logging(Serialize::ILogger& l) const override { Serialize::logBody(l, *this, "Test::EffectHolder"); }

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        archive & Serialize::Name("effects") & self.records;
    }

    std::deque<Timeline::Clip const*> records;
};

// The cast decides who owns the object: on success root lets go and the result takes over, while
// an object of another type stays with root, is destroyed there, and the caller gets an empty
// pointer.
std::unique_ptr<EffectHolder> readHolder(SerializeTest::Recording const& recording, Serialize::ObjectStorage& storage)
{
    std::unique_ptr<Serialize::ISerializable> root(SerializeTest::readArchive(recording, storage));
    auto* const holder = dynamic_cast<EffectHolder*>(root.get());
    if (holder != nullptr)
        root.release();
    return std::unique_ptr<EffectHolder>(holder);
}

TEST(EffectList, AnEmptyListIsAnArrayOfNoItems)
{
    EffectHolder const holder;
    // An array opens with its item count, so the empty one is "[0" followed directly by its end.
    EXPECT_EQ(SerializeTest::describeField(SerializeTest::writeArchive(&holder), "effects"), (Strings {"[0", "]"}));
}

TEST(EffectList, ItemsCountFromOneAndANullStaysInItsPlace)
{
    Effect::Blur blur;
    blur.scale = 0.01;
    Effect::Sharpen sharpen;
    EffectHolder holder;
    // The null stands in the middle, so dropping it or moving it to the end would shift the
    // sharpen.
    holder.effects = {&blur, nullptr, &sharpen};
    SerializeTest::Recording const recording = SerializeTest::writeArchive(&holder);
    Strings const field = SerializeTest::describeField(recording, "effects");
    // Guards the indexing below. "[3" is the array with its count, null included, and "(1" is the
    // first item with its number.
    ASSERT_GE(field.size(), 4u);
    EXPECT_EQ(field[0], "[3");
    EXPECT_EQ(field[1], "(1");
    EXPECT_EQ(field[2], "Data:");

    Serialize::ObjectStorage storage;
    std::unique_ptr<EffectHolder> const copy = readHolder(recording, storage);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->effects.size(), 3u);
    auto const* const readBlur = dynamic_cast<Effect::Blur const*>(copy->effects[0]);
    ASSERT_NE(readBlur, nullptr);
    EXPECT_EQ(readBlur->scale, 0.01);
    EXPECT_EQ(copy->effects[1], nullptr);
    EXPECT_NE(dynamic_cast<Effect::Sharpen const*>(copy->effects[2]), nullptr);
    // Deleting the null entry has no effect, so the loop needs no check.
    for (Effect::Object const* effect : copy->effects)
        delete effect;
}

TEST(EffectList, AClipInTheListIsRefused)
{
    Timeline::Clip const clip;
    StrangerHolder stranger;
    stranger.records = {&clip};
    Serialize::ObjectStorage storage;
    // The wrong type must end the read with an exception and not turn into a null entry.
    EXPECT_THROW(readHolder(SerializeTest::writeArchive(&stranger), storage), std::bad_cast);
}

} // namespace
