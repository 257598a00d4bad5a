/*
 * Follows a message from its declaration to the callback that receives it. MessageIdentifier
 * objects are declared against a list, Initialize gives them numbers, per-class tables are filled
 * by those numbers, and ResolveCallbacks turns the tables into what the queries and HandleMessage
 * use. That order is required, because the tables take a messageID that is only settled by
 * Initialize. The handlers append to one shared vector, which the fixture empties before each of
 * its tests.
 */
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int32_t kScripts = MessageIdentifier::ScriptsReceive;

// One recorded call. The data is copied by value, so it can be checked after the sender's
// MessageData is gone.
struct Delivery
{
    std::string handler;
    Object* receiver;
    int32_t messageID;
    MessageData data;
};

// Handlers are plain function pointers with no state of their own, so they all reach the record
// through this function-local static.
std::vector<Delivery>& Deliveries()
{
    static std::vector<Delivery> deliveries;
    return deliveries;
}

void OwnHandler(Object* receiver, int32_t messageID, MessageData* data)
{
    Deliveries().push_back({"own", receiver, messageID, *data});
}

void ParentHandler(Object* receiver, int32_t messageID, MessageData* data)
{
    Deliveries().push_back({"parent", receiver, messageID, *data});
}

void CatchAll(Object* receiver, int32_t messageID, MessageData* data)
{
    Deliveries().push_back({"catch-all", receiver, messageID, *data});
}

// Accepts only data with parameter type 0. The later check that class 3 handles the bool message
// focus therefore also shows that the query does not pass the message's own type here.
bool ReceiverHasMethod(Object* receiver, int32_t, MessageData* data)
{
    return receiver != nullptr && data->parameterType == 0;
}

// Makes distinct fake addresses, such as 32 for n = 2. The callbacks here store or compare them
// and must not dereference them.
Object* Receiver(intptr_t n)
{
    return reinterpret_cast<Object*>(n * 16);
}

class MessageHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { Deliveries().clear(); }

    // Must stay above the identifiers: members are constructed in declaration order, and each
    // identifier takes this list in its constructor.
    MessageIdentifierList list;
    MessageIdentifier pause{list, "OnApplicationPause", kScripts, BoolParameter};
    MessageIdentifier recreate{list, "ForceRecreateCollider", 0};
    MessageIdentifier focus{list, "OnApplicationFocus", kScripts, BoolParameter};
    MessageIdentifier focusAgain{list, "OnApplicationFocus", kScripts, BoolParameter};
    MessageIdentifier layers{list, "OnLayersChanged", 0};
    MessageIdentifier level{list, "OnLevelWasLoaded", kScripts, IntParameter};
    MessageIdentifier destroyed{list, "OnDestroyedComponent", MessageIdentifier::NotificationOnly};
    MessageHandler handler;
};
} // namespace

TEST_F(MessageHandlerTest, MessagesAreNumberedInByteWiseNameOrderAndSharedByRepeatedDeclarations)
{
    TestLogRecorder log;
    handler.Initialize(list);
    EXPECT_TRUE(log.GetMessages().empty());
    // Seven declarations give five numbers: the repeated OnApplicationFocus shares one, and the
    // NotificationOnly message gets none and keeps -1. Byte order puts "ForceRecreateCollider"
    // first, then Focus before Pause, and "OnLa" before "OnLe".
    EXPECT_EQ(handler.GetMessageCount(), 5);
    EXPECT_EQ(recreate.messageID, 0);
    EXPECT_EQ(focus.messageID, 1);
    EXPECT_EQ(focusAgain.messageID, 1);
    EXPECT_EQ(pause.messageID, 2);
    EXPECT_EQ(layers.messageID, 3);
    EXPECT_EQ(level.messageID, 4);
    EXPECT_EQ(destroyed.messageID, -1);
    EXPECT_STREQ(handler.GetMessageName(2), "OnApplicationPause");
    EXPECT_EQ(handler.GetParameterType(4), IntParameter);
    EXPECT_EQ(handler.GetMessageIdentifier(1).messageID, 1);
    EXPECT_EQ(handler.MessageNameToIndex("OnLayersChanged"), 3);
    EXPECT_EQ(handler.MessageNameToIndex("OnDestroyedComponent"), -1);
}

TEST_F(MessageHandlerTest, ConflictingDeclarationsAreReportedAndTheFirstWins)
{
    // The fixture's identifiers already exist when the test body runs, so these three are the
    // later declarations and lose each conflict.
    MessageIdentifier otherType{list, "OnApplicationPause", kScripts, IntParameter};
    // The parameter type equals that of level; naming a class for the parameter is enough to make
    // the definitions conflict.
    MessageIdentifier otherClass{list, "OnLevelWasLoaded", kScripts, IntParameter, "NetworkPlayer"};
    MessageIdentifier otherOptions{list, "OnLayersChanged", kScripts};
    TestLogRecorder log;
    handler.Initialize(list);
    EXPECT_EQ(log.CountContaining("There are conflicting definitions of the message: OnApplicationPause. The "
                                  "parameter of one message has to be the same across all definitions of that "
                                  "message."),
              1u);
    EXPECT_EQ(log.CountContaining("There are conflicting definitions of the message: OnLevelWasLoaded."), 1u);
    EXPECT_EQ(log.CountContaining("There are conflicting options of the message: OnLayersChanged"), 1u);
    EXPECT_EQ(log.GetMessages().size(), 3u);
    EXPECT_EQ(handler.GetParameterType(pause.messageID), BoolParameter);
    // A conflicting declaration still shares the number of the first one, so sending through
    // either identifier reaches the same message.
    EXPECT_EQ(otherType.messageID, pause.messageID);
    EXPECT_EQ(otherOptions.messageID, layers.messageID);
}

TEST_F(MessageHandlerTest, DispatchReachesOwnInheritedAndCatchAllHandlers)
{
    handler.Initialize(list);
    // Class 1 handles "OnApplicationPause" itself; class 2 derives from 1 and handles
    // "OnLevelWasLoaded" with a parameter type of 0 (any); class 3 has only a catch-all;
    // class 4 has its own handler and inherits the catch-all of class 3.
    std::vector<ClassMessageHandlers> tables(5);
    tables[1].SetHandler(pause.messageID, &ParentHandler, BoolParameter);
    tables[2].SetHandler(level.messageID, &OwnHandler, 0);
    tables[2].InheritFrom(tables[1]);
    tables[3].SetCatchAllHandler(&CatchAll, &ReceiverHasMethod);
    tables[4].SetHandler(pause.messageID, &OwnHandler, BoolParameter);
    // The handler set above must survive the inheritance: class 4 keeps its own callback for pause
    // and gains the catch-all for the other messages that scripts receive.
    tables[4].InheritFrom(tables[3]);
    TestLogRecorder log;
    handler.ResolveCallbacks(tables);
    EXPECT_TRUE(log.GetMessages().empty());

    struct Case
    {
        int32_t classID;
        const MessageIdentifier& message;
        bool supported;
    };
    // The catch-all covers only messages declared with kScripts, so class 3 supports pause and
    // focus but not layers or recreate, whose options are 0. Class IDs 5 and -1 lie outside the
    // table, and destroyed has messageID -1; all of these must answer false and not index out of
    // bounds.
    const Case cases[] = {
        {0, pause, false},  {1, pause, true},     {1, level, false},  {2, pause, true},
        {2, level, true},   {2, layers, false},   {3, pause, true},   {3, focus, true},
        {3, layers, false}, {3, recreate, false}, {4, pause, true},   {4, level, true},
        {4, layers, false}, {5, pause, false},    {-1, pause, false}, {1, destroyed, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handler.HasMessageCallback(c.classID, c.message.messageID), c.supported)
            << c.classID << " " << c.message.messageName;

    MessageData paused = MessageData::FromBool(true);
    // Three routes in turn: class 2 falls back to its parent's handler, class 4 prefers its own
    // handler to the catch-all, and for level, where it has no handler of its own, the catch-all
    // runs.
    handler.HandleMessage(Receiver(2), 2, pause.messageID, &paused);
    handler.HandleMessage(Receiver(4), 4, pause.messageID, &paused);
    handler.HandleMessage(Receiver(4), 4, level.messageID, &paused);
    ASSERT_EQ(Deliveries().size(), 3u);
    EXPECT_EQ(Deliveries()[0].handler, "parent");
    EXPECT_EQ(Deliveries()[0].receiver, Receiver(2));
    EXPECT_TRUE(Deliveries()[0].data.GetBool());
    EXPECT_EQ(Deliveries()[1].handler, "own");
    EXPECT_EQ(Deliveries()[2].handler, "catch-all");
    EXPECT_EQ(Deliveries()[2].messageID, level.messageID);

    EXPECT_TRUE(handler.ReceiverHandlesMessage(Receiver(3), 3, focus.messageID));
    // With a catch-all the answer depends on the receiver, because ReceiverHasMethod is asked, and
    // it refuses null.
    EXPECT_FALSE(handler.ReceiverHandlesMessage(nullptr, 3, focus.messageID));
    // Class 4 has a dedicated handler for pause, so the answer is true without a usable receiver.
    EXPECT_TRUE(handler.ReceiverHandlesMessage(nullptr, 4, pause.messageID));
    // The predicate would accept this receiver, but layers is not a message for scripts, so the
    // catch-all does not count.
    EXPECT_FALSE(handler.ReceiverHandlesMessage(Receiver(3), 3, layers.messageID));
}

TEST_F(MessageHandlerTest, AHandlerWithTheWrongParameterTypeIsReportedAndNotCalled)
{
    handler.Initialize(list);
    std::vector<ClassMessageHandlers> tables(3);
    // The message carries an int and the handler expects a float. Only this entry may be dropped:
    // the matching pause handler in the same class has to keep working.
    tables[2].SetHandler(level.messageID, &OwnHandler, FloatParameter);
    tables[2].SetHandler(pause.messageID, &OwnHandler, BoolParameter);
    TestLogRecorder log;
    handler.ResolveCallbacks(tables);
    ASSERT_EQ(log.GetMessages().size(), 1u);
    // The handler's type is printed first and the message's type second.
    EXPECT_EQ(log.GetMessages()[0],
              "The message: OnLevelWasLoaded in the class with classID: 2 uses a parameter type that is different "
              "from the message's parameter type: 100002 != 100000.");
    EXPECT_FALSE(handler.HasMessageCallback(2, level.messageID));
    EXPECT_TRUE(handler.HasMessageCallback(2, pause.messageID));
}

TEST(MessageData, CarriesEachParameterKind)
{
    EXPECT_EQ(MessageData::FromInt(-7).GetInt(), -7);
    EXPECT_EQ(MessageData::FromInt(-7).parameterType, IntParameter);
    EXPECT_TRUE(MessageData::FromBool(true).GetBool());
    EXPECT_FALSE(MessageData::FromBool(false).GetBool());
    // 0.25 has an exact binary form, so comparing with equality is sound.
    EXPECT_EQ(MessageData::FromFloat(0.25f).GetFloat(), 0.25f);
    EXPECT_EQ(MessageData::FromFloat(0.25f).parameterType, FloatParameter);
    // Pointers keep all 64 bits.
    Object* high = reinterpret_cast<Object*>(uintptr_t{0x7ffe12345670});
    EXPECT_EQ(MessageData::FromObject(high, 56).GetObject(), high);
    // The number passed along with the object comes back unchanged as the parameter type.
    EXPECT_EQ(MessageData::FromObject(high, 56).parameterType, 56);
    int record = 0;
    EXPECT_EQ(MessageData::FromPointer(&record, CollisionParameter).GetPointer(), &record);
}
