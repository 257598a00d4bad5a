// The animation component: its states, play, cross-fade, blend and queued plays, stopping and
// rewinding, clips added and removed, the per-frame update, waking and deactivation, and its
// membership in the animation manager's lists with visibility culling.
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationRendererHooks.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Weights at or below this do not count as playing.
constexpr float kMinimumWeight = 0.0001f;
// Fades at or below this length are instant.
constexpr float kMinimumFadeLength = 0.001f;
// GetState compares whole names, so asking for "Walk" finds the original and not its clone "Walk -
// Queued Clone". StopByName and IsPlaying reach the clones through their parent name instead.
const char* const kQueuedCloneSuffix = " - Queued Clone";

// Without a time manager in the context the clock reads 0, so states can still be created.
double CurrentTime()
{
    return LookupManagerFromContext(ManagerContext::kTimeManager) != nullptr ? GetTimeManager().GetCurTime() : 0.0;
}

// Stricter than IsAnyPlaying and IsLayerPlaying, which ask only for the enabled flag: an enabled
// state at weight 0 counts there, but contributes nothing to a blend and so does not count here.
bool IsPlayingState(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kMinimumWeight;
}

// For example, "Aim" on layer 1 comes before "Walk" on layer 0, which comes before "Idle" on layer
// 0. Equal layer and name give false both ways, as a sort predicate must.
bool StateOrder(const std::unique_ptr<AnimationState>& a, const std::unique_ptr<AnimationState>& b)
{
    // Higher layers first; within a layer, names descend byte by byte.
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    return a->GetName().compare(b->GetName()) > 0;
}
} // namespace

Animation::Animation(BaseAllocator* allocator, ObjectCreationMode mode)
    : Behaviour(allocator, mode), m_ManagerNode(this)
{
}

Animation::~Animation()
{
    // The hooked renderers point back at this component, so they are unhooked before it goes away.
    ClearCullingRenderers();
    for (std::unique_ptr<AnimationState>& state : m_States)
        state->Release();
    if (m_UpdatePass != nullptr)
    {
        // Destroyed by an event handler: the state firing the event lives on until the pass
        // unwinds, released, so that it fires nothing more.
        m_UpdatePass->componentDestroyed = true;
        for (std::unique_ptr<AnimationState>& state : m_States)
            m_UpdatePass->orphans.push_back(std::move(state));
        // A handler may have deleted the firing state first and the component afterwards. That
        // state then sits among the retired ones, so these must outlive the component too.
        for (std::unique_ptr<AnimationState>& state : m_RetiredStates)
            m_UpdatePass->orphans.push_back(std::move(state));
    }
    m_States.clear();
    m_RetiredStates.clear();
    m_Queue.clear();
    ClearBindings();
    UnsubscribeFromBoundOwners();
}

// States --------------------------------------------------------------------------------------

int32_t Animation::ClipWrapMode(const AnimationClip& clip) const
{
    // The clip's own wrap mode wins; the component's mode fills in for a clip left at the default.
    return clip.GetWrapMode() != kWrapModeDefault ? clip.GetWrapMode() : m_WrapMode;
}

// The states are held by pointer, so the returned reference stays valid when the vector later
// grows or is sorted.
AnimationState& Animation::AppendState(const std::string& name, AnimationClip& clip)
{
    m_States.push_back(std::make_unique<AnimationState>());
    AnimationState& state = *m_States.back();
    state.Init(name, &clip, CurrentTime(), ClipWrapMode(clip), false);
    return state;
}

// States are made lazily, on the first lookup that needs them, and this does nothing once one
// exists. References that resolve to no clip are skipped.
void Animation::EnsureStatesCreated()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        if (AnimationClip* clip = reference)
            AppendState(clip->GetName(), *clip);
    }
    InitCulling();
    m_DirtyFlags |= kRebindCurves;
    // This has to follow the creation of the states, because AddToManager leaves a component
    // without states out of the lists while the world is playing.
    AddToManager();
}

// Later states move down by one index, so loops that may delete several states walk backwards.
void Animation::DeleteStateAt(size_t index)
{
    AnimationState* state = m_States[index].get();
    // A queued play must never outlive its clone.
    std::erase_if(m_Queue, [state](const QueuedPlay& play) { return play.state == state; });
    state->Release();
    // During an update the state may be the one firing the event that deletes it.
    if (m_UpdatePass != nullptr)
        m_RetiredStates.push_back(std::move(m_States[index]));
    m_States.erase(m_States.begin() + static_cast<std::ptrdiff_t>(index));
    m_DirtyFlags |= kResortStates;
    m_ActiveStateCount = 0;
}

// Compares addresses, not names: a state of the same name on another component is not owned.
bool Animation::OwnsState(const AnimationState& state) const
{
    return std::any_of(m_States.begin(), m_States.end(),
                       [&state](const std::unique_ptr<AnimationState>& owned) { return owned.get() == &state; });
}

AnimationState* Animation::GetState(const std::string& name)
{
    EnsureStatesCreated();
    for (std::unique_ptr<AnimationState>& state : m_States)
    {
        if (state->GetName() == name)
            return state.get();
    }
    return nullptr;
}

AnimationState* Animation::FindStateByClip(const AnimationClip& clip)
{
    EnsureStatesCreated();
    for (std::unique_ptr<AnimationState>& state : m_States)
    {
        if (state->GetClip() == &clip)
            return state.get();
    }
    return nullptr;
}

int Animation::GetStateCount()
{
    EnsureStatesCreated();
    return static_cast<int>(m_States.size());
}

// The index is not checked here; it must lie from 0 to GetStateCount() - 1. Sorting or deleting
// states changes which state an index means.
AnimationState& Animation::GetStateAtIndex(int index)
{
    EnsureStatesCreated();
    return *m_States[static_cast<size_t>(index)];
}

// Only the owning pointers move, so references to states and the raw pointers in the queue survive
// the sort.
void Animation::SortStates()
{
    std::stable_sort(m_States.begin(), m_States.end(), &StateOrder);
    m_DirtyFlags &= ~kResortStates;
    m_ActiveStateCount = 0;
}

void Animation::ReportNotAttached(const AnimationState& state) const
{
    ErrorString(FormatToString("The animation state %s could not be played because it is not attached to the "
                               "animation component!\nYou have to provide an animation state that is attached to "
                               "the same animation component.",
                               state.GetName().c_str()),
                GetInstanceID());
}

void Animation::ReportNotFound(const std::string& name) const
{
    ErrorString(FormatToString("The animation state %s could not be played because it couldn't be found!\nPlease "
                               "attach an animation clip with the name '%s' or call this function only for "
                               "existing animations.",
                               name.c_str(), name.c_str()),
                GetInstanceID());
}

// Playing -------------------------------------------------------------------------------------

bool Animation::Play(const std::string& name, int playMode)
{
    if (playMode == kPlayQueuedDeprecated)
        QueueCrossFade(name, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(name, 0.0f, playMode);
    // The result does not tell whether the name was found; an unknown name is reported as an error
    // and still gives true.
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength, int playMode)
{
    if (AnimationState* state = GetState(name))
        CrossFadeState(*state, fadeLength, playMode, true);
    else
        ReportNotFound(name);
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    if (AnimationState* state = GetState(name))
        BlendState(*state, targetWeight, fadeLength);
    else
        ReportNotFound(name);
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportNotFound(name);
        return nullptr;
    }
    return QueueCrossFadeState(*state, fadeLength, queueMode, playMode);
}

bool Animation::PlayDefaultAnimation(int playMode)
{
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    // The lookup goes by clip and not by name, and it creates the states if none exist yet.
    if (AnimationState* state = FindStateByClip(*clip))
    {
        PlayState(*state, playMode);
        return true;
    }
    LogString("Default clip could not be found in attached animations list.", GetInstanceID());
    return false;
}

void Animation::PlayState(AnimationState& state, int playMode)
{
    if (playMode == kPlayQueuedDeprecated)
        QueueCrossFadeState(state, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFadeState(state, 0.0f, playMode, true);
}

// One walk over the states raises the target to weight 1 and takes the others in scope down to 0.
// The scope is the target's layer, or all layers with kStopAll. For example, a fade of 0.3 to a
// state on layer 0 without kStopAll fades the other layer 0 states out over 0.3 and leaves layer 1
// alone. At 0.001 or less the others stop at once.
void Animation::CrossFadeState(AnimationState& target, float fadeLength, int playMode, bool clearQueue)
{
    const bool allLayers = (playMode & kStopAll) != 0;
    const bool fades = fadeLength > kMinimumFadeLength;
    bool found = false;
    for (std::unique_ptr<AnimationState>& owned : m_States)
    {
        AnimationState& state = *owned;
        if (!allLayers && state.GetLayer() != target.GetLayer())
            continue;
        if (&state == &target)
        {
            state.SetEnabled(true);
            if (fades)
                state.FadeTo(1.0f, fadeLength, false);
            else
                state.SetWeightImmediately(1.0f, false);
            state.SetStopFadeLength(fadeLength);
            found = true;
        }
        else if (fades)
        {
            state.FadeTo(0.0f, fadeLength, true);
        }
        else
        {
            state.Stop();
            state.SetWeight(0.0f);
        }
    }
    // A newly requested play cancels the waiting plays in its scope. StartFreeQueuedPlays passes
    // false, so that starting one queued play does not throw away those behind it.
    if (clearQueue)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState& clone = *m_Queue[i].state;
            if (!allLayers && clone.GetLayer() != target.GetLayer())
            {
                ++i;
                continue;
            }
            clone.Stop();
            // The clone stays in the state list for now; the sweep at the end of AdvanceStates
            // deletes what carries the destroy flag.
            clone.SetFlags(clone.GetFlags() | AnimationState::kQueuedClone | AnimationState::kToBeDestroyed);
            // The next entry slides into this index, so the index does not advance.
            m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (!found)
        ReportNotAttached(target);
}

// Unlike a cross-fade this touches one state: the others keep their weights and the queue keeps
// its plays. A state of another component is refused before anything changes.
void Animation::BlendState(AnimationState& state, float targetWeight, float fadeLength)
{
    if (!OwnsState(state))
    {
        ReportNotAttached(state);
        return;
    }
    state.SetEnabled(true);
    state.FadeTo(targetWeight, fadeLength, false);
    state.SetStopFadeLength(fadeLength);
}

// Makes a second state of the same clip, so that a play can be queued while the original is still
// running. Layer and wrap mode come from the source state, not from the clip, because they may
// have been changed since creation.
AnimationState* Animation::CloneStateForQueue(AnimationState& source)
{
    EnsureStatesCreated();
    if (!OwnsState(source))
    {
        ReportNotAttached(source);
        return nullptr;
    }
    m_States.push_back(std::make_unique<AnimationState>());
    AnimationState& clone = *m_States.back();
    clone.Init(source.GetName() + kQueuedCloneSuffix, source.GetClip(), CurrentTime(), source.GetWrapMode(), true);
    clone.SetParentName(source.GetName());
    clone.SetLayer(source.GetLayer());
    clone.ShareBoundCurveTable(source);
    // AdvanceStates and Sample merge each state's dirty mask into the component's flags. The clone
    // shares the source's curve table, so the marks left by setting it up are dropped and only a
    // re-sort is asked for.
    clone.ClearDirtyMask();
    m_DirtyFlags |= kResortStates;
    return &clone;
}

// Either way the caller gets the clone, which the component owns and deletes later, so the pointer
// must not be kept beyond the play. A null result means the state is not attached.
AnimationState* Animation::QueueCrossFadeState(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    AnimationState* clone = CloneStateForQueue(state);
    if (clone == nullptr)
        return nullptr;
    clone->SetFlags(clone->GetFlags() | AnimationState::kQueuedClone);
    // Any mode but kCompleteOthers starts the clone now and, like a direct play, drops the waiting
    // plays in its scope. Otherwise the clone waits until StartFreeQueuedPlays finds its layer, or
    // with kStopAll the whole component, idle.
    if (queueMode != kCompleteOthers)
        CrossFadeState(*clone, fadeLength, playMode, true);
    else
        m_Queue.push_back({playMode, fadeLength, clone});
    return clone;
}

void Animation::Stop()
{
    for (std::unique_ptr<AnimationState>& state : m_States)
        state->Stop();
    // Were the queue kept, the next update would find nothing playing and start the waiting plays.
    m_Queue.clear();
}

void Animation::StopByName(const std::string& name)
{
    for (std::unique_ptr<AnimationState>& state : m_States)
    {
        const bool isClone = (state->GetCloneFlags() & AnimationState::kIsClone) != 0;
        // A clone answers to its parent's name, so stopping "Walk" also stops its queued clones.
        // The clone's own suffixed name matches no clone here.
        if ((isClone ? state->GetParentName() : state->GetName()) == name)
            state->Stop();
    }
    std::erase_if(m_Queue, [&name](const QueuedPlay& play) { return play.state->GetParentName() == name; });
}

void Animation::Rewind()
{
    for (std::unique_ptr<AnimationState>& state : m_States)
        state->SetTime(0.0f);
}

void Animation::RewindByName(const std::string& name)
{
    // With no states there is nothing to rewind, so the lookup that would create them is avoided.
    if (m_States.empty())
        return;
    if (AnimationState* state = GetState(name))
        state->SetTime(0.0f);
}

// True for the enabled state of that name, or for an enabled clone of it. Weight plays no part, so
// a state faded down to 0 but still enabled counts.
bool Animation::IsPlaying(const std::string& name)
{
    if (AnimationState* state = GetState(name); state != nullptr && state->IsEnabled())
        return true;
    return std::any_of(m_States.begin(), m_States.end(), [&name](const std::unique_ptr<AnimationState>& state) {
        return state->IsEnabled() && (state->GetCloneFlags() & AnimationState::kIsClone) != 0 &&
               state->GetParentName() == name;
    });
}

bool Animation::IsAnyPlaying() const
{
    return std::any_of(m_States.begin(), m_States.end(),
                       [](const std::unique_ptr<AnimationState>& state) { return state->IsEnabled(); });
}

bool Animation::IsLayerPlaying(int layer) const
{
    return std::any_of(m_States.begin(), m_States.end(), [layer](const std::unique_ptr<AnimationState>& state) {
        return state->IsEnabled() && state->GetLayer() == layer;
    });
}

// Poses the object from the states' present times and weights, without advancing them or firing
// the per-frame steps. The dirty masks are collected first, so that the component's flags are up
// to date when it blends.
void Animation::Sample()
{
    bool anyPlaying = false;
    for (std::unique_ptr<AnimationState>& state : m_States)
    {
        m_DirtyFlags |= state->GetDirtyMask();
        state->ClearDirtyMask();
        anyPlaying = anyPlaying || IsPlayingState(*state);
    }
    if (anyPlaying)
        BlendAndApply();
}

// The list stays sorted and free of duplicates: with layers 0 and 2 present, adding 1 gives 0, 1,
// 2, and adding 1 again changes nothing.
void Animation::SyncLayer(int layer)
{
    const auto position = std::lower_bound(m_SyncedLayers.begin(), m_SyncedLayers.end(), layer);
    if (position == m_SyncedLayers.end() || *position != layer)
        m_SyncedLayers.insert(position, layer);
}

// Clips ---------------------------------------------------------------------------------------

void Animation::AddClip(AnimationClip& source, const std::string& newName, int firstFrame, int lastFrame,
                        bool addLoopFrame)
{
    const bool wholeRange = firstFrame == kWholeRangeFirst && lastFrame == kWholeRangeLast;
    AnimationClip* clip = &source;
    // The source is used directly only if it needs no new name, no cut and no loop frame.
    // Otherwise a copy is changed, so other users of the source clip see no difference.
    if (addLoopFrame || !wholeRange || newName != source.GetName())
    {
        clip = static_cast<AnimationClip*>(Object::Produce(ClassID::AnimationClip, 0, nullptr, kCreateObjectDefault));
        CopyObjectThroughSerialization(source, *clip);
        clip->SetName(newName.c_str());
        if (addLoopFrame || !wholeRange)
        {
            if (wholeRange)
            {
                // The clip's own frames stand for the whole range: the loop key needs a finite span.
                const std::pair<float, float> range = clip->GetRange();
                // Rounding outwards keeps partial frames at both ends: a range of 0.25 to 1.25
                // seconds at 30 samples per second becomes frames 7 (from 7.5) to 38 (from 37.5).
                firstFrame = static_cast<int>(std::floor(range.first * clip->GetSampleRate()));
                lastFrame = static_cast<int>(std::ceil(range.second * clip->GetSampleRate()));
            }
            clip->ClipAnimation(firstFrame, lastFrame, addLoopFrame);
        }
    }

    const auto sameName =
        std::find_if(m_Animations.begin(), m_Animations.end(), [&newName](const PPtr<AnimationClip>& c) {
            AnimationClip* listed = c;
            return listed != nullptr && newName == listed->GetName();
        });
    // A clip of the same name is replaced in its place in the list; references that resolve to
    // nothing are passed over in the search.
    if (sameName != m_Animations.end())
        *sameName = clip;
    else
        m_Animations.push_back(clip);

    // With no states yet, the clip list is enough: EnsureStatesCreated will build the new clip's
    // state along with the rest.
    if (m_States.empty())
        return;
    m_DirtyFlags |= kRebindCurves;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        if (m_States[i]->GetName() == newName)
        {
            // The old state goes rather than being given the new clip, so its time, weight and
            // fades do not carry over. DeleteStateAt also drops a queued play that refers to it.
            DeleteStateAt(i);
            break;
        }
    }
    AppendState(newName, *clip);
}

void Animation::RemoveClip(AnimationClip& clip)
{
    bool removed = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
    {
        // Comparing instance IDs avoids resolving the references. The walk goes on after a match,
        // so repeated entries of the clip are removed as well.
        if (m_Animations[i].GetInstanceID() == clip.GetInstanceID())
        {
            m_Animations.erase(m_Animations.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    if (!removed)
        return;
    for (size_t i = m_States.size(); i-- > 0;)
    {
        // Queued clones share the clip of their source, so they match here and go too, together
        // with their waiting plays.
        if (m_States[i]->GetClip() == &clip)
            DeleteStateAt(i);
    }
    m_DirtyFlags |= kRebindCurves;
}

// Entries whose clip does not resolve have no name to compare and stay in the list.
void Animation::RemoveClipByName(const std::string& name)
{
    const size_t before = m_Animations.size();
    std::erase_if(m_Animations, [&name](const PPtr<AnimationClip>& reference) {
        AnimationClip* clip = reference;
        return clip != nullptr && name == clip->GetName();
    });
    if (m_Animations.size() == before)
        return;
    for (size_t i = m_States.size(); i-- > 0;)
    {
        if (m_States[i]->GetName() == name)
            DeleteStateAt(i);
    }
    m_DirtyFlags |= kRebindCurves;
}

// Settings ------------------------------------------------------------------------------------

void Animation::SetClip(const PPtr<AnimationClip>& clip)
{
    m_Animation = clip;
    SetDirty();
}

void Animation::SetClips(const std::vector<PPtr<AnimationClip>>& clips)
{
    // States that already exist are left as they are; the list is read when states are created
    // from it.
    m_Animations = clips;
    SetDirty();
}

// This overrides the mode of all existing states, even those whose clip has a mode of its own.
// States created later from a clip follow ClipWrapMode again, where the clip's mode comes first.
void Animation::SetWrapMode(int32_t wrapMode)
{
    m_WrapMode = wrapMode;
    for (std::unique_ptr<AnimationState>& state : m_States)
        state->SetWrapMode(wrapMode);
    SetDirty();
}

void Animation::SetPlayAutomatically(bool play)
{
    m_PlayAutomatically = play;
    SetDirty();
}

void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics;
    SetDirty();
    // A linked component moves to the other list at once.
    if (m_ManagerNode.IsInList())
        AddToManager();
}

void Animation::SetAnimateOnlyIfVisible(bool onlyIfVisible)
{
    m_AnimateOnlyIfVisible = onlyIfVisible;
    // Without states this waits, since EnsureStatesCreated sets up culling itself. The setup may
    // switch the flag off again if another component already culls a renderer below this one.
    if (!m_States.empty())
        InitCulling();
    SetDirty();
    // Switching culling off resumes a component that was paused while invisible.
    if (IsAddedToManager())
        AddToManager();
}

// One frame -----------------------------------------------------------------------------------

void Animation::ApplyLayerSync(int layer)
{
    // Brings the layer's enabled states to one shared phase and rate, averaged by weight in units
    // of clip length. Take lengths 1 and 0.5, weights 0.5 each, speeds 1, times 0.5 and 0.125: the
    // mean rate is 0.5 + 1 = 1.5 and the mean phase 0.25 + 0.125 = 0.375. The states then get play
    // speeds 1.5 and 0.75 and times 0.375 and 0.1875, so both are at 37.5% of their clip.
    float total = 0.0f;
    float meanSpeed = 0.0f;
    float meanTime = 0.0f;
    for (std::unique_ptr<AnimationState>& state : m_States)
    {
        // A state of no length has no normalised time to share.
        if (!state->IsEnabled() || state->GetLayer() != layer || state->GetLength() <= 0.0f)
            continue;
        const float weight = std::max(state->GetWeight(), 0.0f);
        total += weight;
        meanSpeed += weight * state->GetSpeed() / state->GetLength();
        meanTime += weight * static_cast<float>(state->GetTime()) / state->GetLength();
    }
    // Without noticeable weight there is no meaningful mean, and the divisions below would be by
    // zero or nearly so. The states keep their own times.
    if (total <= kMinimumWeight)
        return;
    for (std::unique_ptr<AnimationState>& state : m_States)
    {
        if (!state->IsEnabled() || state->GetLayer() != layer || state->GetLength() <= 0.0f)
            continue;
        state->SetPlaySpeed(meanSpeed / total * state->GetLength());
        state->SetTime(meanTime / total * state->GetLength());
    }
}

// Retired states stay allocated until the pass ends, so a state created meanwhile cannot have the
// same address and be mistaken for one.
bool Animation::IsRetired(const AnimationState& state) const
{
    return std::any_of(m_RetiredStates.begin(), m_RetiredStates.end(),
                       [&state](const std::unique_ptr<AnimationState>& retired) { return retired.get() == &state; });
}

void Animation::AdvanceStates(double time, UpdatePass& pass)
{
    // The pass walks the states present at its start; states added by a handler wait for the
    // next frame, deleted ones are skipped.
    m_AdvanceOrder.clear();
    for (std::unique_ptr<AnimationState>& state : m_States)
    {
        // Each state is a first touch of the frame: start loading all of them before the first
        // is asked whether it plays.
        __builtin_prefetch(state.get());
        // Plain pointers are enough: a state deleted during the pass moves to the retired list and
        // stays alive until the pass is over.
        m_AdvanceOrder.push_back(state.get());
    }
    for (size_t i = 0; i < m_AdvanceOrder.size(); ++i)
    {
        AnimationState& state = *m_AdvanceOrder[i];
        if (!m_RetiredStates.empty() && IsRetired(state))
            continue;
        // Counted before the update, so a state that stops in this very frame is still included.
        // UpdateAnimation relies on that to recognise a lone state that has just ended.
        if (IsPlayingState(state))
            ++pass.activeCount;
        // Updating can fire events, and their handlers may play, add or delete states or destroy
        // the component. Both checks that follow are for what this call may have done.
        const bool stopped = state.IsEnabled() && state.Update(time, *this);
        // Nothing of the component may be touched once a handler destroyed it.
        if (pass.componentDestroyed)
            return;
        if (!m_RetiredStates.empty() && IsRetired(state))
            continue;
        // A clone about to be swept is no candidate for the final pose.
        if (stopped && (state.GetFlags() & AnimationState::kToBeDestroyed) == 0)
            pass.lastStopped = &state;
        // Asked again after the update, because the weight or the enabled flag may have changed in
        // it.
        if (IsPlayingState(state))
            pass.needsBlend = true;
        m_DirtyFlags |= state.GetDirtyMask();
        state.ClearDirtyMask();
    }
    // Queued clones that finished playing go away.
    for (size_t i = m_States.size(); i-- > 0;)
    {
        // The pass is still registered here, so the deleted clones are retired rather than freed.
        if ((m_States[i]->GetFlags() & AnimationState::kToBeDestroyed) != 0)
            DeleteStateAt(i);
    }
    // A later handler may have deleted the state after it was noted, and the retired states are
    // freed before the final pose would be played.
    if (pass.lastStopped != nullptr && IsRetired(*pass.lastStopped))
        pass.lastStopped = nullptr;
}

// Plays start in the order they were queued. Starting one enables its clone, which makes the layer
// busy for the next: of two plays waiting on layer 0, the second stays queued until a later
// update.
bool Animation::StartFreeQueuedPlays()
{
    bool started = false;
    for (size_t i = 0; i < m_Queue.size();)
    {
        // A copy, because the entry is erased before the play starts.
        const QueuedPlay play = m_Queue[i];
        const bool free = (play.playMode & kStopAll) != 0 ? !IsAnyPlaying() : !IsLayerPlaying(play.state->GetLayer());
        if (!free)
        {
            ++i;
            continue;
        }
        m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(i));
        CrossFadeState(*play.state, play.fadeLength, play.playMode, false);
        started = true;
    }
    return started;
}

// Lends the stopped state its stop time, full weight and the enabled flag for one blend, then puts
// its own values back. Without this it would contribute nothing, being disabled.
void Animation::PlayFinalPose(AnimationState& state)
{
    // The frame in which a state stops shows the pose of its stop time once.
    const float wrappedTime = state.GetWrappedTime();
    const float weight = state.GetWeight();
    const uint8_t flags = state.GetFlags();
    state.SetWrappedTime(state.GetStoppedWrappedTime());
    state.SetWeight(1.0f);
    state.SetFlags(flags | AnimationState::kEnabled);
    BlendAndApply();
    state.SetWrappedTime(wrappedTime);
    state.SetWeight(weight);
    // Only the enabled bit is restored from the saved flags; changes that the blend made to other
    // bits are kept.
    state.SetFlags(
        static_cast<uint8_t>((state.GetFlags() & ~AnimationState::kEnabled) | (flags & AnimationState::kEnabled)));
}

// Only a hint to the processor about the lists UpdateAnimation reads first; results do not depend
// on it.
void Animation::PrefetchForUpdate() const
{
    __builtin_prefetch(&m_States);
    __builtin_prefetch(&m_SyncedLayers);
    __builtin_prefetch(&m_RetiredStates);
}

void Animation::UpdateAnimation(double time)
{
    // A component that comes into view from inside its own update is already being advanced.
    if (m_UpdatePass != nullptr)
        return;
    // Layers are synchronised before the states advance, so that this frame already runs at the
    // shared speed.
    for (int layer : m_SyncedLayers)
        ApplyLayerSync(layer);

    UpdatePass pass;
    m_UpdatePass = &pass;
    AdvanceStates(time, pass);
    // The pass lives on this stack frame, so it can still be read after the component is gone. The
    // orphaned states it took over are freed on return.
    if (pass.componentDestroyed)
        return;
    m_UpdatePass = nullptr;
    m_RetiredStates.clear();
    // Queued plays are looked at after the states have advanced, so one can start in the same
    // frame in which the state it waited for stopped.
    if (StartFreeQueuedPlays())
        pass.needsBlend = true;

    // The final pose is for a lone state that ended with nothing taking over. If anything still
    // plays or a queued play has just started, the normal blend decides the pose.
    if (pass.activeCount == 1 && !pass.needsBlend && pass.lastStopped != nullptr)
        PlayFinalPose(*pass.lastStopped);
    else if (pass.needsBlend)
        BlendAndApply();
}

// Waking and deactivation ---------------------------------------------------------------------

void Animation::PostLoadAwake(AwakeFromLoadMode mode)
{
    Behaviour::PostLoadAwake(mode);
    if (!m_States.empty())
        InitCulling();
    const int32_t wakingModes = kAwakeLoadedFromDisk | kAwakeCreatedFromCode | kAwakeActivated;
    // The default clip starts only on these kinds of waking, on an active object in a playing
    // world, and not on other awake calls.
    if (m_PlayAutomatically && (mode & wakingModes) != 0 && IsActive() && IsWorldPlaying())
        PlayDefaultAnimation(kStopAll);
}

void Animation::Deactivate(DeactivateOperation operation)
{
    Behaviour::Deactivate(operation);
    if (operation == kWillUnloadSceneDeactivate)
        return;
    // The states themselves are kept, stopped, and can be played again later; the queue and the
    // curve bindings are dropped.
    Stop();
    ClearBindings();
}

// Update membership and culling ---------------------------------------------------------------

void Animation::AddToManager()
{
    // Unlinking first makes this a full re-evaluation: a linked component is moved to the right
    // list, or dropped if it no longer qualifies. That is why the setters call it even for
    // components already linked.
    m_ManagerNode.RemoveFromList();
    if (LookupManagerFromContext(ManagerContext::kAnimationManager) == nullptr || !IsActive())
        return;
    AnimationManager& manager = GetAnimationManager();
    if (!IsWorldPlaying())
    {
        // Outside a playing world an active component is linked whether or not it is enabled,
        // visible or has states.
        manager.GetFrameList().PushBack(m_ManagerNode);
        return;
    }
    if (!GetEnabled() || IsCulled() || m_States.empty())
        return;
    (m_AnimatePhysics ? manager.GetPhysicsList() : manager.GetFrameList()).PushBack(m_ManagerNode);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.RemoveFromList();
}

void Animation::ClearCullingRenderers()
{
    AnimationRendererHooks* hooks = IfInstalled(GetAnimationRendererHooks());
    for (Component* renderer : m_CullingRenderers)
    {
        // A renderer may have been taken over by another component since; its pointer is cleared
        // only if it still names this one.
        if (hooks != nullptr && hooks->getCullingAnimation(*renderer) == this)
            hooks->setCullingAnimation(*renderer, nullptr);
    }
    m_CullingRenderers.clear();
}

// Claims the renderers of the object and its descendants, depth first. It fails at the first
// renderer that already has a culling animation; those claimed up to then stay hooked, and the
// caller must release them.
bool Animation::CollectCullingRenderers(Transform& transform)
{
    AnimationRendererHooks* hooks = IfInstalled(GetAnimationRendererHooks());
    GameObject* gameObject = transform.GetGameObjectPtr();
    Component* renderer = gameObject != nullptr ? gameObject->FindComponentByClassID(ClassID::Renderer) : nullptr;
    if (renderer != nullptr && hooks != nullptr)
    {
        if (hooks->getCullingAnimation(*renderer) != nullptr)
            return false;
        m_CullingRenderers.push_back(renderer);
        hooks->setCullingAnimation(*renderer, this);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        if (!CollectCullingRenderers(transform.GetChild(i)))
            return false;
    }
    return true;
}

void Animation::InitCulling()
{
    // The component's own earlier claims have to go first, or the walk would take them for another
    // component's and fail.
    ClearCullingRenderers();
    if (!m_AnimateOnlyIfVisible)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    // The setting itself is switched off, so later calls return early instead of repeating the
    // walk and the message.
    if (transform != nullptr && !CollectCullingRenderers(*transform))
        m_AnimateOnlyIfVisible = false;
    if (m_AnimateOnlyIfVisible)
    {
        UpdateVisibility();
        return;
    }
    ClearCullingRenderers();
    LogString(FormatToString("Multiple visibility culling animations in the same hierarchy, animation culling for "
                             "animation component in %s will be turned off.",
                             GetName()),
              GetInstanceID());
    // The component may have been unlinked while invisible, and must run again now that visibility
    // no longer matters.
    AddToManager();
}

void Animation::UpdateVisibility()
{
    AnimationRendererHooks* hooks = IfInstalled(GetAnimationRendererHooks());
    // One visible renderer is enough. With no renderers collected, or no hooks installed, the
    // component counts as invisible.
    const bool visible = hooks != nullptr && std::any_of(m_CullingRenderers.begin(), m_CullingRenderers.end(),
                                                         [hooks](Component* r) { return hooks->isVisible(*r); });
    SetVisible(visible);
}

void Animation::SetVisible(bool visible)
{
    // Stored before AddToManager, which consults the culling state to decide whether to link.
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    // Only the change from unlinked to linked triggers the extra update; a component that was
    // already running gets its regular one.
    const bool wasLinked = m_ManagerNode.IsInList();
    AddToManager();
    // A component that comes into view shows its up-to-date pose in the same frame.
    if (!wasLinked && m_ManagerNode.IsInList())
        UpdateAnimation(CurrentTime());
}

void Animation::RemoveCullingRenderer(Component& renderer)
{
    // The order of the renderers does not matter, so the last one fills the gap instead of
    // shifting the rest. A renderer not in the list is ignored.
    const auto found = std::find(m_CullingRenderers.begin(), m_CullingRenderers.end(), &renderer);
    if (found == m_CullingRenderers.end())
        return;
    *found = m_CullingRenderers.back();
    m_CullingRenderers.pop_back();
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Animation)
