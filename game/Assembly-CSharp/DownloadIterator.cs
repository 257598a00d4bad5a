// The steps of the content download: start the download and wait for it, then place the
// main asset of its bundle when it ended without an error.
using System;
using System.Collections;
using System.Collections.Generic;
using VorixEngine;

public class DownloadIterator : IEnumerator<object>
{
    const int kBeforeFirstStep = 0;
    const int kWaitingForDownload = 1;
    const int kFinished = -1;

    public WWW www;
    public AssetBundle bundle;
    public object current;
    public ContentDownloader owner;
    public int state;

    public object Current
    {
        get { return current; }
    }

    object IEnumerator.Current
    {
        get { return current; }
    }

    public bool MoveNext()
    {
        int step = state;
        state = kFinished;
        if (step == kBeforeFirstStep)
            return StartDownload();
        if (step == kWaitingForDownload)
            PlaceContent();
        return false;
    }

    public void Dispose()
    {
        state = kFinished;
    }

    public void Reset()
    {
        throw new NotSupportedException();
    }

    bool StartDownload()
    {
        if (owner.started || !owner.reachable)
            return false;
        owner.started = true;
        string address = ContentDownloader.ContentAddress();
        // Without an address the download fails at once: nothing is asked of the network and,
        // as nothing went wrong, nothing is logged.
        if (address.Length == 0)
            return false;
        www = new WWW(address);
        current = www;
        state = kWaitingForDownload;
        return true;
    }

    // A failed download, or data that is no asset bundle, places nothing; the failure is logged
    // here, data that is no bundle by the bundle's getter.
    void PlaceContent()
    {
        if (www.error != null)
        {
            Debug.Log("The tank's extra content did not download from " + www.url + ": " + www.error);
            return;
        }
        bundle = www.assetBundle;
        if (bundle)
            VorixEngine.Object.Instantiate(bundle.mainAsset);
    }
}
