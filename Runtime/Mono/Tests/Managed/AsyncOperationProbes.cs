// A script for the asynchronous-operation tests: it queues an unload of unused assets, reads
// the operation's state and priority, and waits for it in coroutines.
using System.Collections;
using VorixEngine;

namespace VorixTests
{
    public class AsyncOperationProbe : MonoBehaviour
    {
        AsyncOperation operation;

        public void QueueUnload()
        {
            operation = Resources.UnloadUnusedAssets();
            Journal.Add("queued " + State());
        }

        public string State()
        {
            return operation.isDone + " " + operation.progress;
        }

        public string Prioritize(int priority)
        {
            operation.priority = priority;
            return operation.priority.ToString();
        }

        public void BeginWait()
        {
            StartCoroutine(WaitForOperation());
        }

        IEnumerator WaitForOperation()
        {
            Journal.Add("wait");
            yield return operation;
            Journal.Add("resumed " + State());
        }

        public void StopAll()
        {
            StopAllCoroutines();
        }

        public void Forget()
        {
            operation = null;
        }
    }
}
