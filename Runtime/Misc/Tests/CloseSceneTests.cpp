// Closing the scene with objects made at run time: what goes, and in which order.
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/Tests/SceneTestClasses.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Closing the scene destroys its game objects in the order the instance-ID map holds them,
// then the rest of the scene (here components on no game object) in that order too: not in
// the order of their IDs or of their making.
TEST(CloseScene, DestroysGameObjectsFirstThenTheRestInTheMapsBucketOrder)
{
    SceneEvents().clear();
    std::vector<int32_t> gameObjectIDs;
    std::vector<int32_t> looseIDs;
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = "object" + std::to_string(i);
        GameObject* gameObject = MakeGameObject(name.c_str(), {SceneTestClassID::Recorder});
        gameObject->QueryComponent<TestRecorderComponent>()->tag = name;
        gameObjectIDs.push_back(gameObject->GetInstanceID());
    }
    for (int i = 0; i < 4; ++i)
    {
        auto* loose = static_cast<TestRecorderComponent*>(
            Object::Produce(SceneTestClassID::Recorder, 0, nullptr, kCreateObjectDefault));
        loose->tag = "loose" + std::to_string(i);
        looseIDs.push_back(loose->GetInstanceID());
    }
    // Each recorder's tag names its game object, or itself when it has none.
    std::vector<std::string> expected;
    std::vector<int32_t> bucketOrder;
    Object::GetInstanceIDMap().ForEach([&](int32_t instanceID, Object*) { bucketOrder.push_back(instanceID); });
    const auto inBucketOrder = [&](const std::vector<int32_t>& ids, const char* prefix) {
        std::vector<int32_t> ordered;
        for (int32_t instanceID : bucketOrder)
        {
            if (std::find(ids.begin(), ids.end(), instanceID) != ids.end())
                ordered.push_back(instanceID);
        }
        // Neither the making order nor the order of the IDs would tell the bucket order apart.
        std::vector<int32_t> ascending = ids;
        std::sort(ascending.begin(), ascending.end());
        EXPECT_NE(ordered, ids) << prefix;
        EXPECT_NE(ordered, ascending) << prefix;
        for (int32_t instanceID : ordered)
        {
            const size_t index = size_t(std::find(ids.begin(), ids.end(), instanceID) - ids.begin());
            expected.push_back(prefix + std::to_string(index) + " destroyed");
        }
    };
    inBucketOrder(gameObjectIDs, "object");
    inBucketOrder(looseIDs, "loose");

    CloseScene();
    std::vector<std::string> destroyed;
    for (const std::string& event : SceneEvents())
    {
        if (event.ends_with(" destroyed"))
            destroyed.push_back(event);
    }
    EXPECT_EQ(destroyed, expected);
    for (int32_t instanceID : gameObjectIDs)
        EXPECT_EQ(InstanceIDToObject(instanceID), nullptr);
}
