// Image views and their extensions, as a .NET caller reaches them.
using System;
using System.Runtime.InteropServices;

static partial class Native {
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_ImageView_GetDimensionCount(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_ImageView_GetShape(IntPtr self);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_ImageView_ToString(IntPtr self);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_ImageView_Support(IntPtr self, IntPtr flags);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_ImageView_Read(IntPtr self, IntPtr index, [Out] ushort[] destination);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_ImageView_ReadRegion(IntPtr self, IntPtr region, [Out] ushort[] destination);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_ImageView_Write(IntPtr self, IntPtr index, ushort[] source);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_ImageView_WriteRegion(IntPtr self, IntPtr region, ushort[] source);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_ImageView_SetSpatialUnit(IntPtr self, string unit);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_ImageView_GetSpatialUnit(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_ImageView_SWIGSmartPtrUpcast(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_ImageView(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_ImageViewProvider_ToImage(IntPtr view);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_ImageViewProvider_ToReadOnly(IntPtr image);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_View_ViewOrigin(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_View_Extension(IntPtr self, uint id);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_View(IntPtr self);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_ViewOriginExtension_DisplayName(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_ViewOriginExtension(IntPtr self);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_ParallelAccessExtension_EXTENSION_ID_get();
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_ParallelAccessExtension_Cast(IntPtr extension);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_ParallelAccessExtension_ToString(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_ParallelAccessExtension(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_Extension(IntPtr self);
}

static partial class Scenarios {
  // What this scenario makes images and capability sets with (declared here, apart from their families').
  static class ImageUses {
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1")]
    public static extern IntPtr Allocate(IntPtr shape, IntPtr type);
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_new_ImageCapabilitySet__SWIG_1")]
    public static extern IntPtr NewCapabilities(ulong mask);
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_delete_ImageCapabilitySet")]
    public static extern void DeleteCapabilities(IntPtr self);
  }

  [Scenario]
  static void Images() {
    IntPtr shape = RegionOperands.Make(3, 2);
    IntPtr type = Native.CSharp_Tamrel_new_DataType__SWIG_4(1, 16, 1);
    IntPtr image = ImageUses.Allocate(shape, type);
    Check.True(image != IntPtr.Zero, "a 3 x 2 uint16 image allocated");
    Check.Equal(2u, Native.CSharp_Tamrel_ImageView_GetDimensionCount(image), "dimension count");
    Check.Equal("3,2", RegionOperands.Taken(Native.CSharp_Tamrel_ImageView_GetShape(image)), "shape");
    Check.True(Native.CSharp_Tamrel_ImageView_ToString(image).StartsWith("ImageView([3, 2]"), "text");

    // The whole image written and read back, first axis fastest.
    IntPtr origin = RegionOperands.Make(0, 0);
    IntPtr region = Native.CSharp_Tamrel_new_RegionXu64__SWIG_3(origin, shape);
    var written = new ushort[] { 1, 2, 3, 40, 50, 60 };
    Native.CSharp_Tamrel_ImageView_WriteRegion(image, region, written);
    var back = new ushort[6];
    Native.CSharp_Tamrel_ImageView_ReadRegion(image, region, back);
    Check.Equal(string.Join(",", written), string.Join(",", back), "region read back");
    IntPtr index = RegionOperands.Make(2, 1);
    var one = new ushort[1];
    Native.CSharp_Tamrel_ImageView_Read(image, index, one);
    Check.Equal((ushort)60, one[0], "element (2, 1)");
    Check.NoReport();

    Native.CSharp_Tamrel_ImageView_ReadRegion(image, IntPtr.Zero, back);
    Check.ReportedArgument(ArgCode.ArgumentNull, "tamrel::RegionXu64 const & is null");
    IntPtr outside = RegionOperands.Make(3, 0);
    Native.CSharp_Tamrel_ImageView_Read(image, outside, one);
    Check.Reported(Code.Application, "C++ tamrel::Error exception thrown");

    IntPtr readWrite = ImageUses.NewCapabilities(0x3);
    IntPtr tiled = ImageUses.NewCapabilities(0x10);
    Check.Equal(1u, Native.CSharp_Tamrel_ImageView_Support(image, readWrite), "reads and writes");
    Check.Equal(0u, Native.CSharp_Tamrel_ImageView_Support(image, tiled), "not tiled");
    Native.CSharp_Tamrel_ImageView_SetSpatialUnit(image, "mm");
    Check.Equal("mm", Native.CSharp_Tamrel_ImageView_GetSpatialUnit(image), "spatial unit");

    // A read-only view sees the pixels and refuses writes.
    IntPtr readOnly = Native.CSharp_Tamrel_ImageViewProvider_ToReadOnly(image);
    Check.Equal(0u, Native.CSharp_Tamrel_ImageView_Support(readOnly, readWrite), "read-only");
    Native.CSharp_Tamrel_ImageView_Read(readOnly, index, one);
    Check.Equal((ushort)60, one[0], "read-only view reads the same pixels");
    Native.CSharp_Tamrel_ImageView_Write(readOnly, index, written);
    Check.Reported(Code.Application, "C++ tamrel::Error exception thrown");
    Native.CSharp_Tamrel_delete_ImageView(readOnly);

    // As a general view: its origin and its parallel-access extension.
    IntPtr view = Native.CSharp_Tamrel_ImageView_SWIGSmartPtrUpcast(image);
    IntPtr viewOrigin = Native.CSharp_Tamrel_View_ViewOrigin(view);
    Check.Equal("allocate", Native.CSharp_Tamrel_ViewOriginExtension_DisplayName(viewOrigin), "origin");
    Native.CSharp_Tamrel_delete_ViewOriginExtension(viewOrigin);
    IntPtr general = Native.CSharp_Tamrel_View_Extension(view, Native.CSharp_Tamrel_ParallelAccessExtension_EXTENSION_ID_get());
    IntPtr parallel = Native.CSharp_Tamrel_ParallelAccessExtension_Cast(general);
    Check.Equal("ParallelAccessExtension(ParallelRead, ParallelWrite)",
                Native.CSharp_Tamrel_ParallelAccessExtension_ToString(parallel), "parallel access");
    Native.CSharp_Tamrel_delete_ParallelAccessExtension(parallel);
    Native.CSharp_Tamrel_delete_Extension(general);
    Check.True(Native.CSharp_Tamrel_View_Extension(view, 1) == IntPtr.Zero, "no tiling");
    IntPtr again = Native.CSharp_Tamrel_ImageViewProvider_ToImage(view);
    Native.CSharp_Tamrel_delete_View(view);
    Native.CSharp_Tamrel_delete_ImageView(image);
    Check.Equal(2u, Native.CSharp_Tamrel_ImageView_GetDimensionCount(again), "the cast outlives the other handles");
    Native.CSharp_Tamrel_delete_ImageView(again);

    ImageUses.DeleteCapabilities(readWrite);
    ImageUses.DeleteCapabilities(tiled);
    foreach (IntPtr v in new[] { shape, origin, index, outside }) RegionOperands.Taken(v);
    Native.CSharp_Tamrel_delete_RegionXu64(region);
    Native.CSharp_Tamrel_delete_DataType(type);
    Check.NoReport();
  }
}
