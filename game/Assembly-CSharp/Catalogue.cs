// The catalogue's categories as the menu pages show them.
public static class Catalogue
{
    public const int kCategoryCount = 7;

    // The first category that holds the item; 0 when none does.
    public static int CategoryOf(TankContents contents, CatalogueItem item)
    {
        for (int category = 0; category < kCategoryCount; ++category)
        {
            if (contents.IsInCategory(category, item))
                return category;
        }
        return 0;
    }
}
