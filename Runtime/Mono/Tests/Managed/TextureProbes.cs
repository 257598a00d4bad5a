// Scripts for the texture tests: textures made and changed by scripts (pixels, mip levels,
// images, creation failures, sampler settings), render textures (sizes, depth bits, creation,
// the active target, temporary textures), reading the screen and the device facts; each
// returns the checks that failed.
using System;
using VorixEngine;

namespace VorixTests
{
    public static class TextureProbes
    {
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        static bool Near(float a, float b)
        {
            return Math.Abs(a - b) < 1e-3f;
        }

        static bool Near(Color a, Color b)
        {
            return Math.Abs(a.r - b.r) < 0.01f && Math.Abs(a.g - b.g) < 0.01f && Math.Abs(a.b - b.b) < 0.01f &&
                   Math.Abs(a.a - b.a) < 0.01f;
        }

        static string CreationError(int width, int height, int format)
        {
            try
            {
                new Texture2D(width, height, format, false);
                return "created";
            }
            catch (VorixException e)
            {
                return e.Message;
            }
        }

        public static string Texture2DPixels()
        {
            failures = "";
            Texture2D texture = new Texture2D(4, 4, 5, false);
            Check(texture.width == 4 && texture.height == 4, "size");
            Check(texture.format == 5 && texture.mipmapCount == 1, "format and mip count");
            Color teal = new Color(0f, 0.5f, 0.75f, 1f);
            texture.SetPixel(1, 2, teal);
            Check(Near(texture.GetPixel(1, 2), teal), "SetPixel / GetPixel round trip");

            Color[] block = new Color[4];
            for (int i = 0; i < block.Length; ++i)
                block[i] = new Color(i / 4f, 0f, 1f, 1f);
            texture.SetPixels(2, 2, 2, 2, block);
            texture.Apply();
            Color[] back = texture.GetPixels(2, 2, 2, 2);
            Check(back.Length == 4, "block length");
            for (int i = 0; i < back.Length; ++i)
                Check(Near(back[i], block[i]), "block pixel " + i);
            Check(texture.GetPixels().Length == 16, "whole level");

            Texture2D defaults = new Texture2D(64, 64);
            Check(defaults.format == 5 && defaults.mipmapCount == 7, "width and height alone: ARGB32 with mip maps");
            Texture2D wide = new Texture2D(16, 4, 5, true);
            Check(wide.GetPixels(3).Length == 2, "mip 3 of 16 x 4 is 2 x 1");
            Check(wide.GetPixels(5).Length == 1, "mip 5 is 1 x 1");
            wide.SetPixels(new Color[2], 3);

            Check(CreationError(16, 16, 10) == "Failed to create texture (can't create with compressed format).",
                  "DXT1 refused");
            Check(CreationError(10001, 4, 5) == "Failed to create texture because of invalid parameters.",
                  "too wide refused");
            try
            {
                texture.width = 8;
                Check(false, "width setter of a Texture2D throws");
            }
            catch (VorixException)
            {
                Check(false, "width setter throws a plain exception");
            }
            catch (Exception)
            {
            }

            byte[] png = texture.EncodeToPNG();
            Check(png != null && png.Length > 8 && png[1] == (byte)'P' && png[2] == (byte)'N', "PNG bytes");
            Texture2D loaded = new Texture2D(1, 1, 5, false);
            Check(loaded.LoadImage(png), "LoadImage");
            Check(loaded.width == 4 && loaded.height == 4, "loaded size");
            Check(Near(loaded.GetPixel(1, 2), teal), "loaded pixel");
            Check(new Texture2D(4, 4, 1, false).EncodeToPNG() == null, "Alpha8 does not encode");
            texture.Compress(true);
            Check(texture.format == 5 && Near(texture.GetPixel(1, 2), teal), "Compress changes nothing");
            Check(texture.Resize(8, 2) && texture.width == 8 && texture.height == 2, "Resize");

            Cubemap cube = new Cubemap(4, 5, false);
            cube.SetPixel(2, 1, 1, teal);
            Check(Near(cube.GetPixel(2, 1, 1), teal), "cube pixel");
            Check(cube.GetPixels(2).Length == 16 && cube.GetPixels(2, 3).Length == 1, "cube face sizes");
            Check(cube.format == 5, "cube format");
            return failures;
        }

        public static string Unreadable(Texture2D texture)
        {
            string result = "";
            try
            {
                texture.GetPixel(0, 0);
            }
            catch (VorixException e)
            {
                result += e.Message;
            }
            result += "|" + texture.Resize(2, 2, 5, false);
            return result;
        }

        public static string Forbidden(Texture2D texture)
        {
            string result = "";
            try
            {
                texture.GetPixels();
            }
            catch (System.Security.SecurityException e)
            {
                result += e.Message;
            }
            result += "|";
            try
            {
                texture.ReadPixels(new Rect(0, 0, 1, 1), 0, 0);
            }
            catch (System.Security.SecurityException e)
            {
                result += e.Message;
            }
            return result;
        }

        public static string Settings()
        {
            failures = "";
            Texture2D texture = new Texture2D(8, 4, 5, false);
            texture.filterMode = 2;
            texture.anisoLevel = 4;
            texture.wrapMode = 1;
            texture.mipMapBias = 0.5f;
            Check(texture.filterMode == 2 && texture.anisoLevel == 4 && texture.wrapMode == 1, "sampler settings");
            Check(Near(texture.mipMapBias, 0.5f), "mip bias");
            Check(Near(texture.texelSize.x, 0.125f) && Near(texture.texelSize.y, 0.25f), "texel size");
            Check(texture.GetNativeTextureID() != 0, "device texture ID");
            Texture.masterTextureLimit = 1;
            Check(Texture.masterTextureLimit == 1, "master texture limit");
            Texture.masterTextureLimit = 0;
            Texture.anisotropicFiltering = 2;
            Check(Texture.anisotropicFiltering == 2, "anisotropic filtering");
            Texture.anisotropicFiltering = 1;
            return failures;
        }

        public static string RenderTextures()
        {
            failures = "";
            RenderTexture texture = new RenderTexture(32, 16, 16);
            Check(texture.width == 32 && texture.height == 16 && texture.depth == 16, "constructed size and depth");
            int[] bits = { 8, 32, -1, 0, 16, 24 };
            int[] expected = { 16, 24, 0, 0, 16, 24 };
            for (int i = 0; i < bits.Length; ++i)
            {
                texture.depth = bits[i];
                Check(texture.depth == expected[i], "depth " + bits[i]);
            }
            Check(!texture.IsCreated(), "not created before Create");
            Check(texture.Create() && texture.IsCreated(), "created");
            texture.width = 64;
            Check(texture.width == 32, "width kept while created");
            RenderTexture.active = texture;
            Check(RenderTexture.active == texture, "active");
            RenderTexture.active = null;
            Check(RenderTexture.active == null, "screen");
            texture.Release();
            Check(!texture.IsCreated(), "released");
            texture.width = 64;
            Check(texture.width == 64, "width accepted after release");
            Check(texture.GetTexelOffset() == Vector2.zero, "no half-texel offset");
            texture.isPowerOfTwo = true;
            texture.useMipMap = true;
            Check(texture.isPowerOfTwo && !texture.useMipMap && !texture.isCubemap && texture.format == 0, "flags");
            texture.SetGlobalShaderProperty("_Reflection");

            RenderTexture first = RenderTexture.GetTemporary(64, 64);
            RenderTexture second = RenderTexture.GetTemporary(64, 64);
            Check(first != null && second != null && first != second, "two temporary textures");
            RenderTexture.ReleaseTemporary(first);
            RenderTexture.ReleaseTemporary(second);
            Check(RenderTexture.GetTemporary(64, 64) == first, "the first released comes back");
            Check(RenderTexture.GetTemporary(64, 64, 24).depth == 24, "temporary depth");
            RenderTexture.ReleaseTemporary(null);

            RenderTexture.enabled = false;
            Check(!RenderTexture.enabled && !SystemInfo.supportsRenderTextures, "switched off");
            Check(!SystemInfo.SupportsRenderTextureFormat(0), "no format while off");
            RenderTexture.enabled = true;
            Check(SystemInfo.supportsRenderTextures && SystemInfo.SupportsRenderTextureFormat(0), "switched on");
            Check(!SystemInfo.SupportsRenderTextureFormat(-1) && !SystemInfo.SupportsRenderTextureFormat(99),
                  "formats outside the table");
            return failures;
        }

        static RenderTexture target;

        // The test clears the active target between these two calls.
        public static string ActivateTarget()
        {
            target = new RenderTexture(16, 16, 0);
            RenderTexture.active = target;
            return RenderTexture.active == target ? "active" : "not active";
        }

        public static string ReadBack()
        {
            Texture2D copy = new Texture2D(16, 16, 5, false);
            copy.ReadPixels(new Rect(0, 0, 16, 16), 0, 0, false);
            RenderTexture.active = null;
            target = null;
            Color pixel = copy.GetPixel(8, 8);
            return (int)(pixel.r * 255 + 0.5f) + " " + (int)(pixel.g * 255 + 0.5f) + " " + (int)(pixel.b * 255 + 0.5f);
        }

        public static string DeviceFacts()
        {
            return SystemInfo.operatingSystem.Length + "|" + SystemInfo.processorType + "|" + SystemInfo.processorCount +
                   "|" + SystemInfo.systemMemorySize + "|" + SystemInfo.graphicsMemorySize + "|" +
                   SystemInfo.graphicsDeviceName + "|" + SystemInfo.graphicsDeviceVendor + "|" +
                   SystemInfo.graphicsDeviceVersion + "|" + SystemInfo.graphicsDeviceID + "|" +
                   SystemInfo.graphicsDeviceVendorID + "|" + SystemInfo.graphicsShaderLevel + "|" +
                   SystemInfo.graphicsPixelFillrate + "|" + SystemInfo.supportsVertexPrograms + "|" +
                   SystemInfo.supportsImageEffects + "|" + SystemInfo.supportsShadows;
        }

        public static string DownloadedTexture(WWW download)
        {
            Texture2D texture = download.texture;
            Color pixel = texture.GetPixel(0, 0);
            Texture2D existing = new Texture2D(1, 1, 5, false);
            download.LoadImageIntoTexture(existing);
            return texture.width + "x" + texture.height + " " + (int)(pixel.r * 255 + 0.5f) + " " +
                   (int)(pixel.b * 255 + 0.5f) + " " + existing.width + "x" + existing.height;
        }
    }
}
