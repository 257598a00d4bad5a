// A script on the test menu's pages that notes every message the main menu sends to a page,
// with the page's name, in one journal.
using VorixEngine;

namespace GameTests
{
    public class PageRecorder : JournalRecorder
    {
        void PageOpening() { Note("PageOpening"); }
        void PageClosing() { Note("PageClosing"); }
        void PageHidden() { Note("PageHidden"); }
        void PageArrived() { Note("PageArrived"); }
        void PageActive() { Note("PageActive"); }
        void OpenItems() { Note("OpenItems"); }
        void OpenThemes() { Note("OpenThemes"); }
        void TankNameChanged() { Note("TankNameChanged"); }
        void CloseThemes() { Note("CloseThemes"); }
        void ApplyTheme() { Note("ApplyTheme"); }
        void ShowShortAbsenceTip() { Note("ShowShortAbsenceTip"); }
        void ShowLongAbsenceTip() { Note("ShowLongAbsenceTip"); }
        void ShowTip(int number) { Note("ShowTip " + number); }
        void SetTipsVisible(bool visible) { Note("SetTipsVisible " + ProbeText.Of(visible)); }
        void PageButton(int code) { Note("PageButton " + code); }
        void SubPageButton(int code) { Note("SubPageButton " + code); }
    }
}
