// A randomly wandering value: it eases toward a goal that is picked anew, with a new easing
// rate, whenever its timer runs out. The six limits are scene data.
using VorixEngine;

[System.Serializable]
public class WanderChannel
{
    public float timerMin;
    public float timerMax;
    public float goalMin;
    public float goalMax;
    public float rateMin;
    public float rateMax;
    public float timer;
    public float rate;
    public float current;
    public float goal;

    public WanderChannel()
    {
        current = goalMin;
        timer = timerMax;
    }

    public float Current
    {
        get { return current; }
    }

    // The easing is per frame; the timer runs on the frame time. A negative goal is held half as long.
    public void Update()
    {
        current = Mathf.Lerp(current, goal, rate);
        timer -= Time.deltaTime;
        if (timer >= 0.0f)
            return;
        goal = Random.Range(goalMin, goalMax);
        rate = Random.Range(rateMin, rateMax);
        timer = Random.Range(timerMin, timerMax);
        if (goal < 0.0f)
            timer /= 2.0f;
    }
}
