// The shipped game's start and quit as a journey: the player starts on the built data folder,
// runs 60 frames, quits on its event script, logs no error or warning and dumps the scene.
#include <gtest/gtest.h>

#include <filesystem>

#include "PlatformDependent/iPhonePlayer/Tests/JourneyRun.h"

namespace
{
TEST(JourneySmokeTest, StartsRunsSixtyFramesAndQuitsWithoutAProblemLine)
{
    JourneyRun journey;
    JourneyLaunch launch;
    launch.events = "# start, 60 frames, quit\n61 terminate\n";
    const JourneyResult result = journey.Launch(launch);
    EXPECT_EQ(result.status, 0) << result.log;
    EXPECT_EQ(result.ProblemLines(), std::vector<std::string>()) << result.log;
    EXPECT_NE(result.log.find("-> applicationWillTerminate()"), std::string::npos) << result.log;

    ASSERT_TRUE(result.state.is_object()) << result.log;
    EXPECT_EQ(result.state["frames"], 60);
    const nlohmann::json& gameObjects = result.state["gameObjects"];
    ASSERT_TRUE(gameObjects.is_array());
    // The start-up scene's camera is there; every object has its place in the hierarchy and a
    // placement.
    bool camera = false;
    for (const nlohmann::json& gameObject : gameObjects)
    {
        camera = camera || gameObject.value("name", std::string()).find("Camera") != std::string::npos;
        EXPECT_TRUE(gameObject["instanceID"].is_number_integer()) << gameObject;
        EXPECT_TRUE(gameObject["active"].is_boolean()) << gameObject;
        EXPECT_FALSE(gameObject.value("path", std::string()).empty()) << gameObject;
        EXPECT_EQ(gameObject["position"].size(), 3u) << gameObject;
        EXPECT_EQ(gameObject["rotation"].size(), 4u) << gameObject;
    }
    EXPECT_TRUE(camera) << result.state.dump(1);
    // The quit wrote the preferences into the journey's own folder.
    EXPECT_TRUE(std::filesystem::exists(journey.GetPreferencesPath()));
}
TEST(JourneySmokeTest, AnUnpacedRunGivesThePacedRunsResults)
{
    JourneyRun journey;
    JourneyLaunch launch;
    launch.frames = 45;
    launch.events = "10 touch began 0 100 200\n12 touch moved 0 140 260\n14 touch ended 0 140 260\n"
                    "20 resign\n24 activate\n30 accel 0.2 -0.5 -0.8\n";
    std::string states[2];
    std::string screenshots[2];
    for (int run = 0; run < 2; ++run)
    {
        launch.paced = run == 0;
        const std::string screenshot = journey.GetFolder() + "/run" + std::to_string(run) + ".png";
        launch.arguments = {"--screenshot", screenshot};
        const JourneyResult result = journey.Launch(launch);
        ASSERT_EQ(result.status, 0) << result.log;
        states[run] = result.state.dump();
        screenshots[run] = ReadJourneyFile(screenshot);
    }
    EXPECT_EQ(states[0], states[1]);
    ASSERT_FALSE(screenshots[0].empty());
    EXPECT_TRUE(screenshots[0] == screenshots[1]);
}
} // namespace
