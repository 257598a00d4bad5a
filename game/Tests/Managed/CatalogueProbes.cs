// The items page and the home page's button bar for their tests: a catalogue of items in
// the tank contents, the item list with its tabs and labels, and the bar with its buttons,
// announcement and progress card. Every renderer has a material, for the fades.
using VorixEngine;

namespace GameTests
{
    public static class CatalogueProbes
    {
        const string kTintShader = "Shader \"Tint\" { Properties { _Color (\"Tint\", Color) = (1, 1, 1, 1) " +
                                   "_MainTex (\"Base\", 2D) = \"white\" { } } SubShader { Pass { Lighting Off } } }";

        static TankContents s_Contents;
        static ItemListPanel s_Panel;
        static CataloguePage s_Bar;
        static MainMenu s_Menu;
        static GameObject s_ArrangeLabel;

        static GameObject Drawn(string name)
        {
            GameObject holder = new GameObject(name);
            holder.AddComponent(typeof(MeshFilter));
            Renderer shown = (Renderer)holder.AddComponent(typeof(MeshRenderer));
            shown.material = new Material(kTintShader);
            return holder;
        }

        static TextMesh Text(string name, string text)
        {
            TextMesh label = (TextMesh)Drawn(name).AddComponent(typeof(TextMesh));
            label.text = text;
            return label;
        }

        // A built quad, so that its alpha can be set before its own start.
        static ColoredQuadMeshBuilder Quad(string name)
        {
            ColoredQuadMeshBuilder quad = (ColoredQuadMeshBuilder)Drawn(name).AddComponent(typeof(ColoredQuadMeshBuilder));
            quad.Build();
            return quad;
        }

        static QuadFrameSelector Icon(string name)
        {
            ColoredQuadMeshBuilder quad = Quad(name);
            QuadFrameSelector icon = (QuadFrameSelector)quad.gameObject.AddComponent(typeof(QuadFrameSelector));
            icon.frames = new Vector2[8];
            return icon;
        }

        static ColoredQuadMeshBuilder[] Quads(string name)
        {
            ColoredQuadMeshBuilder[] quads = new ColoredQuadMeshBuilder[7];
            for (int i = 0; i < quads.Length; ++i)
                quads[i] = Quad(name + " " + i);
            return quads;
        }

        static MenuPage Page(string name, int number)
        {
            MenuPage page = (MenuPage)new GameObject(name).AddComponent(typeof(MenuPage));
            page.pageNumber = number;
            page.shown = true;
            return page;
        }

        // "id kind points name;..." become the catalogue of idle tank contents, with the menu and the unlock queue.
        public static string Catalogue(string entries)
        {
            TankScene.Clear();
            new GameObject("progress").AddComponent(typeof(ProgressStore));
            new GameObject("unlocks").AddComponent(typeof(UnlockQueue));
            s_Menu = TankScene.IdleMenu();
            s_Contents = (TankContents)new GameObject("contents").AddComponent(typeof(TankContents));
            s_Contents.enabled = false;
            string[] lines = entries.Split(';');
            s_Contents.items = new CatalogueItem[lines.Length];
            for (int i = 0; i < lines.Length; ++i)
            {
                string[] parts = lines[i].Split(' ');
                CatalogueItem item = (CatalogueItem)new GameObject("item " + parts[0]).AddComponent(typeof(CatalogueItem));
                item.itemId = int.Parse(parts[0]);
                item.kind = int.Parse(parts[1]);
                item.unlockPoints = int.Parse(parts[2]);
                item.displayName = parts[3];
                s_Contents.items[i] = item;
            }
            return "";
        }

        static GameObject RowPrefab()
        {
            GameObject row = new GameObject("row");
            row.transform.position = new Vector3(0.0f, -1000.0f, 0.0f);
            ItemEntry entry = (ItemEntry)row.AddComponent(typeof(ItemEntry));
            entry.label = Text("row label", "");
            entry.label.transform.parent = row.transform;
            entry.stateFrame = Icon("row state");
            entry.stateFrame.transform.parent = row.transform;
            return row;
        }

        // The items page; it starts at the next frame.
        public static string Panel()
        {
            MenuPage page = Page("items page", 2);
            ItemScrollList list = (ItemScrollList)new GameObject("item list").AddComponent(typeof(ItemScrollList));
            list.page = page;
            list.spacing = 5.0f;
            list.contentRoot = new GameObject("rows");
            list.entryPrefab = RowPrefab();
            // The labels' scene texts are the formats; the panel takes them when it wakes.
            GameObject holder = page.gameObject;
            holder.active = false;
            s_Panel = (ItemListPanel)holder.AddComponent(typeof(ItemListPanel));
            s_Panel.page = page;
            s_Panel.itemList = list;
            s_Panel.nameLabel = Text("name label", "{0}: {1} points");
            s_Panel.nextLabel = Text("next label", "{0} points to go");
            s_Panel.nextIcon = Icon("next icon");
            s_Panel.tabs = Quads("tab");
            s_Panel.blinkQuads = Quads("blink");
            holder.active = true;
            return "";
        }

        static string Alphas(ColoredQuadMeshBuilder[] quads)
        {
            string text = "";
            foreach (ColoredQuadMeshBuilder quad in quads)
                text += (text.Length > 0 ? "," : "") + ProbeText.Of(quad.colors[0].a);
            return text;
        }

        // "category | rows | tab alphas".
        public static string Listed()
        {
            string rows = "";
            foreach (GameObject row in s_Panel.itemList.rows)
            {
                ItemEntry entry = (ItemEntry)row.GetComponent(typeof(ItemEntry));
                rows += (rows.Length > 0 ? "," : "") + entry.itemId + ":" + entry.label.text;
            }
            return ItemListPanel.SelectedCategory + " | " + rows + " | " + Alphas(s_Panel.tabs);
        }

        public static string PageButton(int code)
        {
            s_Panel.SendMessage("PageButton", code);
            return Listed();
        }

        // Opens the items page; "name label | next label | next icon active and frame".
        public static string OpenItems()
        {
            s_Panel.SendMessage("OpenItems");
            return s_Panel.nameLabel.text + " | " + s_Panel.nextLabel.text + " | " +
                   ProbeText.Of(s_Panel.nextIcon.gameObject.active) + " " + s_Panel.nextIcon.frameIndex;
        }

        public static string SetPoints(int points)
        {
            ProgressStore.Points = points;
            return "";
        }

        static GameObject Part(string name)
        {
            return Drawn(name);
        }

        // The home page's bar; it starts at the next frame.
        public static string Bar()
        {
            MenuPage page = Page("home page", 1);
            s_Bar = (CataloguePage)page.gameObject.AddComponent(typeof(CataloguePage));
            s_Bar.page = page;
            s_Bar.catalogueButton = Part("catalogue button");
            s_Bar.unlockBlinker = Quad("blinker");
            s_Bar.arrangeButton = Part("arrange button");
            s_ArrangeLabel = Part("arrange label");
            s_ArrangeLabel.transform.parent = s_Bar.arrangeButton.transform;
            s_Bar.earlyProgressButton = Part("early button");
            s_Bar.toolButton = Icon("tool button").gameObject;
            s_Bar.barExtra = Part("bar extra");
            s_Bar.arrangeIndicator = Part("arrange indicator");
            s_Bar.feedIndicator = Part("feed indicator");

            UnlockAnnouncement announcement = (UnlockAnnouncement)Part("announcement").AddComponent(typeof(UnlockAnnouncement));
            announcement.firstLabel = Text("first label", "");
            announcement.secondLabel = Text("second label", "");
            announcement.firstIcon = Icon("first icon");
            announcement.secondIcon = Icon("second icon");
            announcement.moreMarker = Part("more");
            s_Bar.announcement = announcement;

            UnlockCard card = (UnlockCard)Part("card").AddComponent(typeof(UnlockCard));
            card.categoryIcon = Icon("card icon");
            card.soonBucket = Part("soon");
            card.laterBucket = Part("later");
            card.farBucket = Part("far");
            card.bar = Part("fill bar");
            s_Bar.progressCard = card;
            return "";
        }

        // The home page becomes current: its two page messages, in the menu's order.
        public static string HomeArrives()
        {
            s_Bar.gameObject.BroadcastMessage("PageOpening", SendMessageOptions.DontRequireReceiver);
            s_Bar.gameObject.BroadcastMessage("PageActive", SendMessageOptions.DontRequireReceiver);
            return "";
        }

        static string Named(TextMesh label, QuadFrameSelector icon)
        {
            return ProbeText.Of(label.gameObject.active) + ProbeText.Of(icon.gameObject.active) + ":" + label.text + ":" +
                   icon.frameIndex;
        }

        // "shown catalogueOpen | first | second | more | queued".
        public static string Announcement()
        {
            UnlockAnnouncement shown = s_Bar.announcement;
            return ProbeText.Of(shown.gameObject.active) + " " + ProbeText.Of(s_Menu.catalogueOpen) + " | " +
                   Named(shown.firstLabel, shown.firstIcon) + " | " + Named(shown.secondLabel, shown.secondIcon) + " | " +
                   ProbeText.Of(shown.moreMarker.active) + " | " + UnlockQueue.instance.QueueCount;
        }

        // "shown pending | targetFill | soon later far | icon frame".
        public static string Card()
        {
            UnlockCard card = s_Bar.progressCard;
            return ProbeText.Of(card.gameObject.active) + " " + ProbeText.Of(s_Bar.cardPending) + " | " +
                   ProbeText.Of(card.targetFill) + " | " + ProbeText.Of(card.soonBucket.active) + " " +
                   ProbeText.Of(card.laterBucket.active) + " " + ProbeText.Of(card.farBucket.active) + " | " +
                   card.categoryIcon.frameIndex;
        }

        public static string SetPickables(int count)
        {
            ProgressStore.ActivePickables = count;
            return "";
        }

        public static string SetModes(string modes)
        {
            s_Menu.arrangeMode = modes.Contains("arrange");
            s_Menu.feedMode = modes.Contains("feed");
            return "";
        }

        static string Flag(GameObject part)
        {
            return ProbeText.Of(part.active);
        }

        // The label below the arrange button.
        public static string ArrangeLabel()
        {
            return Flag(s_ArrangeLabel);
        }

        // "arrangeMode | catalogue arrange early tool extra arrangeIndicator feedIndicator".
        public static string Buttons()
        {
            return ProbeText.Of(s_Menu.arrangeMode) + " | " + Flag(s_Bar.catalogueButton) + Flag(s_Bar.arrangeButton) +
                   Flag(s_Bar.earlyProgressButton) + Flag(s_Bar.toolButton) + Flag(s_Bar.barExtra) +
                   Flag(s_Bar.arrangeIndicator) + Flag(s_Bar.feedIndicator);
        }
    }
}
