// Contact start/touch/end and trigger enter/stay/leave reports, delivered in fetchResults.
#include "Platform/PhysicsKit/Tests/KitTestWorld.h"

#include <string>

namespace PhysicsKit
{

namespace
{

// Writes each event as one character into a shared log, so a test can compare a whole sequence
// with a short string: S, T and E for contacts, <, = and > for triggers. The last pair, shapes and
// normal are kept beside it for closer checks.
class RecordingReports : public UserContactReport, public UserTriggerReport
{
public:
    void onContactNotify(ContactPair& pair, uint32_t events) override
    {
        // The events are bits and one call may carry several, so these are separate tests; start
        // and touch together give "ST".
        if (events & kNotifyOnStartTouch)
            log += "S";
        if (events & kNotifyOnTouch)
            log += "T";
        if (events & kNotifyOnEndTouch)
            log += "E";
        lastPair = pair;
        // A pair may come without points; the normal and shapes then stay those of the last pair
        // that had some.
        if (pair.pointCount > 0)
        {
            lastNormal = pair.points[0].normal;
            lastShapes[0] = pair.points[0].shapes[0];
            lastShapes[1] = pair.points[0].shapes[1];
        }
    }
    void onTrigger(Shape& trigger, Shape& other, TriggerStatus status) override
    {
        log += status == kTriggerEnter ? "<" : status == kTriggerLeave ? ">" : "=";
        lastTrigger = &trigger;
        lastOther = &other;
    }
    std::string log;
    ContactPair lastPair;
    Vec3 lastNormal;
    Shape* lastShapes[2] = {nullptr, nullptr};
    Shape* lastTrigger = nullptr;
    Shape* lastOther = nullptr;
};

// Collapses runs of the same letter: "STTTTE" becomes "ST+E".
std::string Collapse(const std::string& log)
{
    std::string out;
    for (size_t i = 0; i < log.size(); ++i)
    {
        if (i > 0 && log[i] == log[i - 1])
        {
            // In "TTT" the second T adds the plus; the third finds it already there and adds
            // nothing.
            if (out.back() != '+')
                out += '+';
            continue;
        }
        out += log[i];
    }
    return out;
}

} // namespace

using ReportTest = KitTestWorld;

// The box starts with its underside 0.5 above the ground and lands after about 0.32 seconds, or 20
// steps, which leaves some 40 steps of resting contact to report.
TEST_F(ReportTest, BodyLandingAndLeavingReportsStartTouchesAndEnd)
{
    RecordingReports reports;
    scene->setUserContactReport(&reports);
    scene->setActorGroupPairFlags(1, 0, kNotifyOnStartTouch | kNotifyOnEndTouch | kNotifyOnTouch);
    Actor* ground = AddGround();
    Actor* box = AddDynamicBox({0.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
    // Set before the first step, so that the flags for groups 1 and 0 already apply when the box
    // lands.
    box->setGroup(1);
    Step(60);
    EXPECT_EQ(Collapse(reports.log).substr(0, 3), "ST+");
    EXPECT_EQ(reports.lastPair.actors[0], ground);
    EXPECT_EQ(reports.lastPair.actors[1], box);
    // The normal points from actors[1] (the box) towards actors[0] (the ground).
    EXPECT_LT(reports.lastNormal.y, -0.99f);
    EXPECT_EQ(reports.lastShapes[0], ground->getShapes()[0]);
    EXPECT_EQ(reports.lastShapes[1], box->getShapes()[0]);
    // A mass of 1 at rest weighs 9.81, and the force has the sign of the downward normal; 9 leaves
    // some slack.
    EXPECT_GT(-reports.lastPair.sumNormalForce.y, 9.0f);

    reports.log.clear();
    // Two steps of falling from here cover less than 0.01 units, so no new touch can follow the
    // end.
    box->setGlobalPosition({0.0f, 5.0f, 0.0f});
    Step(2);
    EXPECT_EQ(reports.log, "E");
}

TEST_F(ReportTest, GroupsWithoutFlagsReportNothingAndStartOnlyFlagsReportOnce)
{
    RecordingReports reports;
    scene->setUserContactReport(&reports);
    AddGround();
    Actor* quiet = AddDynamicBox({0.0f, 0.6f, 0.0f}, {0.5f, 0.5f, 0.5f});
    Step(30);
    // Both actors are still in group 0, a pair for which no flags were set.
    EXPECT_EQ(reports.log, "");
    scene->setActorGroupPairFlags(2, 0, kNotifyOnStartTouch);
    Actor* loud = AddDynamicBox({3.0f, 0.6f, 0.0f}, {0.5f, 0.5f, 0.5f});
    loud->setGroup(2);
    Step(30);
    // The single S also shows that resting contact adds nothing without the touch flag, and that
    // the first box stays silent.
    EXPECT_EQ(reports.log, "S");
    EXPECT_EQ(reports.lastPair.actors[1], loud);
    (void)quiet;
}

// At 3 units per second for two seconds the ball goes from x = -3 to 3. With its radius of 0.25 it
// overlaps the zone from -1.25 to 1.25, about 50 steps, enough for a run of stays.
TEST_F(ReportTest, BodyPassingThroughTriggerReportsEnterStaysAndLeaveWithoutBeingStopped)
{
    RecordingReports reports;
    scene->setUserTriggerReport(&reports);
    // Without gravity nothing but the trigger could change the ball's velocity, so the speed check
    // below shows that it does not.
    scene->setGravity({0.0f, 0.0f, 0.0f});
    BoxShapeDesc zone;
    zone.dimensions = {1.0f, 1.0f, 1.0f};
    zone.shapeFlags = kShapeTriggerEnable;
    ActorDesc zoneActor;
    zoneActor.shapes.push_back(&zone);
    Actor* trigger = scene->createActor(zoneActor);
    Actor* ball = AddDynamicSphere({-3.0f, 0.0f, 0.0f}, 0.25f);
    ball->setLinearVelocity({3.0f, 0.0f, 0.0f});
    Step(120);
    EXPECT_EQ(Collapse(reports.log), "<=+>");
    EXPECT_EQ(reports.lastTrigger, trigger->getShapes()[0]);
    EXPECT_EQ(reports.lastOther, ball->getShapes()[0]);
    EXPECT_NEAR(ball->getLinearVelocity().x, 3.0f, 1e-3f);
    EXPECT_GT(ball->getGlobalPosition().x, 2.0f);
}

TEST_F(ReportTest, TriggerOnABodyMovesWithItAndReleasedActorsEndSilently)
{
    RecordingReports reports;
    scene->setUserTriggerReport(&reports);
    Actor* ground = AddGround();
    BoxShapeDesc solid;
    solid.dimensions = {0.5f, 0.5f, 0.5f};
    SphereShapeDesc sensor;
    sensor.radius = 0.4f;
    sensor.localPose.t = {0.0f, -0.9f, 0.0f};
    // Stay is not asked for, so the long overlap after landing adds nothing to the log.
    sensor.shapeFlags = kShapeTriggerOnEnter | kShapeTriggerOnLeave;
    BodyDesc body;
    ActorDesc desc;
    desc.shapes = {&solid, &sensor};
    desc.body = &body;
    desc.globalPose = At({0.0f, 3.0f, 0.0f});
    Actor* falling = scene->createActor(desc);
    falling->updateMassFromShapes(0.0f, 1.0f);
    Step(90);
    // At rest the sensor's centre is at y = -0.4, still inside the ground box, so no leave follows
    // the enter.
    EXPECT_EQ(reports.log, "<");
    EXPECT_EQ(reports.lastOther, ground->getShapes()[0]);
    // The trigger carries no mass and does not hold the body up.
    EXPECT_NEAR(falling->getGlobalPosition().y, 0.5f, 0.05f);
    // Released while the sensor still overlaps the ground; the unchanged log after two more steps
    // shows that no leave is reported.
    scene->releaseActor(*falling);
    Step(2);
    EXPECT_EQ(reports.log, "<");
}

} // namespace PhysicsKit
