// The view factories, as a .NET caller reaches them: an image allocated from a shape and a data
// type, a region written and read back.
using System;
using System.Runtime.InteropServices;

static partial class Native {
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(IntPtr shape, IntPtr type);

  // The operands and image operations this scenario uses, under a name of its own.
  public static class ViewFactoriesScenario {
    [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_VectorXu64__SWIG_1(uint count);
    [DllImport(Lib)] public static extern void CSharp_Tamrel_VectorXu64_SetAt(IntPtr self, uint index, ulong value);
    [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_VectorXu64(IntPtr self);
    [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_DataType__SWIG_1(ulong id);
    [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_DataType(IntPtr self);
    [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_RegionXu64__SWIG_3(IntPtr origin, IntPtr size);
    [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_RegionXu64(IntPtr self);
    [DllImport(Lib)] public static extern void CSharp_Tamrel_ImageView_WriteRegion(IntPtr self, IntPtr region, ushort[] source);
    [DllImport(Lib)] public static extern void CSharp_Tamrel_ImageView_ReadRegion(IntPtr self, IntPtr region, [Out] ushort[] destination);
    [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_ImageView(IntPtr self);

    public static IntPtr Vector(params ulong[] values) {
      IntPtr v = CSharp_Tamrel_new_VectorXu64__SWIG_1((uint)values.Length);
      for (int i = 0; i < values.Length; i++) CSharp_Tamrel_VectorXu64_SetAt(v, (uint)i, values[i]);
      return v;
    }
  }
}

static partial class Scenarios {
  [Scenario]
  static void ViewFactories() {
    IntPtr shape = Native.ViewFactoriesScenario.Vector(4, 3);
    IntPtr type = Native.ViewFactoriesScenario.CSharp_Tamrel_new_DataType__SWIG_1(0x10110);  // 16-bit unsigned
    IntPtr image = Native.CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(shape, type);
    Check.True(image != IntPtr.Zero, "image allocated from a shape and a data type");
    Check.NoReport();

    IntPtr origin = Native.ViewFactoriesScenario.Vector(1, 1);
    IntPtr size = Native.ViewFactoriesScenario.Vector(2, 2);
    IntPtr region = Native.ViewFactoriesScenario.CSharp_Tamrel_new_RegionXu64__SWIG_3(origin, size);
    var written = new ushort[] { 10, 20, 30, 40 };
    Native.ViewFactoriesScenario.CSharp_Tamrel_ImageView_WriteRegion(image, region, written);
    var read = new ushort[4];
    Native.ViewFactoriesScenario.CSharp_Tamrel_ImageView_ReadRegion(image, region, read);
    Check.NoReport();
    Check.Equal(string.Join(",", written), string.Join(",", read), "region read back");

    // A null shape is refused before the data type is looked at.
    Check.True(Native.CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(IntPtr.Zero, IntPtr.Zero) == IntPtr.Zero,
               "no image without a shape");
    Check.ReportedArgument(ArgCode.ArgumentNull, "tamrel::VectorXu64 const & is null");

    Native.ViewFactoriesScenario.CSharp_Tamrel_delete_RegionXu64(region);
    Native.ViewFactoriesScenario.CSharp_Tamrel_delete_VectorXu64(size);
    Native.ViewFactoriesScenario.CSharp_Tamrel_delete_VectorXu64(origin);
    Native.ViewFactoriesScenario.CSharp_Tamrel_delete_ImageView(image);
    Native.ViewFactoriesScenario.CSharp_Tamrel_delete_DataType(type);
    Native.ViewFactoriesScenario.CSharp_Tamrel_delete_VectorXu64(shape);
  }
}
