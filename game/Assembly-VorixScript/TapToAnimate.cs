// A tank item that reacts once to a tap: it bursts particles, tells the camera, plays its
// frozen clip (starting it when an idle clip plays instead), and two seconds later sinks away
// and is gone six seconds after that.
using System.Collections;
using System.Collections.Generic;
using VorixEngine;
using VorixScript.Lang;

public class TapToAnimate : MonoBehaviour
{
    const string kClip = "React";
    const string kTapMessage = "TapReaction";
    const string kCameraMessage = "OnItemReacted";
    const float kSinkSpeed = -0.11f;
    const float kLifetimeAfterSinking = 6.0f;

    public ParticleEmitter emitter;
    public Animation anim;
    public int tapEnabled;
    public int played;
    public float sinkSpeed;

    public void Main()
    {
    }

    void Start()
    {
        emitter.emit = false;
        played = 0;
        tapEnabled = 0;
        anim = animation;
        anim[kClip].speed = 0.0f;
        sinkSpeed = 0.0f;
    }

    void Update()
    {
        if (tapEnabled > 0 && Input.GetMouseButtonDown(0))
        {
            Vector3 touch = Input.mousePosition;
            Ray ray = Camera.main.ScreenPointToRay(new Vector3(touch.x, touch.y, 0.0f));
            foreach (RaycastHit hit in Physics.RaycastAll(ray))
                hit.collider.gameObject.SendMessage(kTapMessage, SendMessageOptions.DontRequireReceiver);
        }
        Vector3 position = transform.position;
        position.y += sinkSpeed;
        transform.position = position;
    }

    public void EnableTap()
    {
        tapEnabled = 1;
    }

    public IEnumerator TapReaction()
    {
        return new ReactionGenerator(this).GetEnumerator();
    }

    sealed class ReactionGenerator : ScriptGenerator<object>
    {
        readonly TapToAnimate m_Self;

        public ReactionGenerator(TapToAnimate self)
        {
            m_Self = self;
        }

        public override IEnumerator<object> GetEnumerator()
        {
            return new ReactionEnumerator(m_Self);
        }
    }

    sealed class ReactionEnumerator : ScriptGeneratorEnumerator<object>
    {
        const int kAfterWait = 2;
        readonly TapToAnimate m_Self;

        public ReactionEnumerator(TapToAnimate self)
        {
            m_Self = self;
        }

        public override bool MoveNext()
        {
            switch (m_State)
            {
            case 0:
                if (m_Self.played != 0)
                    return Finish();
                m_Self.played = 1;
                m_Self.emitter.emit = true;
                Camera.main.gameObject.SendMessage(kCameraMessage);
                m_Self.anim[kClip].speed = 1.0f;
                // The clip runs on from where it was frozen; when another clip (an idle one)
                // holds the animation, the tap starts it.
                if (!m_Self.anim.IsPlaying(kClip))
                    m_Self.anim.Play(kClip);
                return Yield(kAfterWait, new WaitForSeconds(2.0f));
            case kAfterWait:
                m_Self.sinkSpeed = kSinkSpeed;
                Destroy(m_Self.gameObject, kLifetimeAfterSinking);
                return Finish();
            default:
                return false;
            }
        }
    }
}
