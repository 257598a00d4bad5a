// The recording event hook of the animation tests.
#include "Runtime/Animation/Tests/AnimationTestClasses.h"

#include "Runtime/Animation/AnimationEvent.h"

void RecordingScriptHooks::CallAnimationEvent(Component& scriptComponent, AnimationEvent& event)
{
    TestScriptComponent& script = static_cast<TestScriptComponent&>(scriptComponent);
    received.push_back({script.tag, event.functionName, event.time, event.stateSender});
    if (script.onEvent)
        script.onEvent(event);
}
