// Scripts for the projector and quality-level tests: the projector's settings, aliases and
// material, and the quality levels with their clamps; each probe returns the checks that failed.
using VorixEngine;

namespace VorixTests
{
    public static class ProjectorProbes
    {
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        public static string Defaults(Projector projector)
        {
            failures = "";
            Check(projector.nearClipPlane == 0.1f && projector.farClipPlane == 100 && projector.fieldOfView == 60 &&
                  projector.aspectRatio == 1 && !projector.orthographic && projector.orthographicSize == 10 &&
                  projector.ignoreLayers == 0 && projector.material == null, "defaults");
            return failures;
        }

        // Leaves near 2, far 40, field of view 30, aspect 1.5, orthographic size 4, orthographic,
        // ignore layers 6 and a transparent material on the projector.
        public static string Settings(Projector projector)
        {
            failures = "";
            projector.nearClipPlane = 2;
            projector.farClipPlane = 40;
            projector.fieldOfView = 30;
            projector.aspectRatio = 1.5f;
            projector.orthographicSizeAlias = 4;
            projector.orthographicAlias = true;
            projector.ignoreLayers = 6;
            Check(projector.nearClipPlane == 2 && projector.farClipPlane == 40 && projector.fieldOfView == 30 &&
                  projector.aspectRatio == 1.5f, "frustum values");
            Check(projector.orthographicSize == 4 && projector.orthographic, "aliases write");
            projector.orthographicSize = 7;
            Check(projector.orthographicSizeAlias == 7, "alias reads");
            projector.orthographicSize = 4;
            Check(projector.ignoreLayers == 6, "ignore layers");

            Material material = new Material("Shader \"Projected\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { Color (1,0,0,1) } } }");
            projector.material = null;
            Check(projector.material == null, "no material");
            projector.material = material;
            Check(projector.material == material, "material");
            return failures;
        }

        public static string SetLevel(int level)
        {
            QualitySettings.currentLevel = level;
            return QualitySettings.currentLevel.ToString();
        }

        public static string Increase()
        {
            QualitySettings.IncreaseLevel();
            return QualitySettings.currentLevel.ToString();
        }

        public static string Quality()
        {
            failures = "";
            int[,] levels = { { 9, 5 }, { -3, 0 }, { 2, 2 } };
            for (int i = 0; i < levels.GetLength(0); ++i)
            {
                QualitySettings.currentLevel = levels[i, 0];
                Check(QualitySettings.currentLevel == levels[i, 1], "level " + levels[i, 0]);
            }
            QualitySettings.IncreaseLevel();
            Check(QualitySettings.currentLevel == 3, "increase");
            QualitySettings.currentLevel = 5;
            QualitySettings.IncreaseLevel();
            Check(QualitySettings.currentLevel == 5, "increase at the top");
            QualitySettings.currentLevel = 0;
            QualitySettings.DecreaseLevel();
            Check(QualitySettings.currentLevel == 0, "decrease at the bottom");
            QualitySettings.currentLevel = 1;
            QualitySettings.DecreaseLevel();
            Check(QualitySettings.currentLevel == 0, "decrease");

            int[,] frames = { { 12, 10 }, { 10, 10 }, { 3, 3 }, { 0, 0 }, { -5, -1 } };
            for (int i = 0; i < frames.GetLength(0); ++i)
            {
                QualitySettings.maxQueuedFrames = frames[i, 0];
                Check(QualitySettings.maxQueuedFrames == frames[i, 1], "queued frames " + frames[i, 0]);
            }

            QualitySettings.currentLevel = 3;
            QualitySettings.pixelLightCount = 6;
            QualitySettings.shadowCascades = 3;
            QualitySettings.shadowDistance = -1;
            QualitySettings.softVegetation = false;
            Check(QualitySettings.pixelLightCount == 6 && Light.pixelLightCount == 6, "pixel lights");
            Check(QualitySettings.shadowCascades == 2, "cascades");
            Check(QualitySettings.shadowDistance == 0, "shadow distance");
            Check(!QualitySettings.softVegetation, "soft vegetation");
            QualitySettings.currentLevel = 4;
            Check(QualitySettings.pixelLightCount == 3 && QualitySettings.shadowDistance == 150, "other level untouched");

            int savedLimit = QualitySettings.masterTextureLimit;
            int savedFiltering = QualitySettings.anisotropicFiltering;
            QualitySettings.masterTextureLimit = 1;
            QualitySettings.anisotropicFiltering = 2;
            Check(QualitySettings.masterTextureLimit == 1 && Texture.masterTextureLimit == 1, "texture limit");
            Check(QualitySettings.anisotropicFiltering == 2 && Texture.anisotropicFiltering == 2, "anisotropic filtering");
            QualitySettings.masterTextureLimit = savedLimit;
            QualitySettings.anisotropicFiltering = savedFiltering;
            return failures;
        }
    }
}
