// Arms the store-review prompt at every start and asks for it ten seconds later.
using VorixEngine;

public class ReviewPromptTrigger : MonoBehaviour
{
    void Start()
    {
        ProgressStore.ReviewArmed = 1;
        Invoke("AskForReview", 10.0f);
    }

    public void AskForReview()
    {
        ProgressStore.instance.AskForReview();
    }
}
