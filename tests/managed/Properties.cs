// Image properties and their borrowed calibration, as a .NET caller reaches them.
using System;
using System.Runtime.InteropServices;

static partial class Native {
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_ImageProperties_FromDataType(IntPtr type);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_ImageProperties_GetCalibration(IntPtr self);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_ImageProperties_ToString(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_ImageProperties(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_SpatialCalibrationProperty_SetSpacing(IntPtr self, IntPtr spacing);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_SpatialCalibrationProperty_GetSpacing(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_SpatialCalibrationProperty_SetUnit(IntPtr self, string unit);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(IntPtr self);
}

static partial class Scenarios {
  // The vectors and the data type the scenario needs, bound under names of its own.
  static class PropertiesUses {
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_new_DataType__SWIG_4")]
    public static extern IntPtr NewDataType(int primitiveType, uint bitDepth, uint elementCount);
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_delete_DataType")]
    public static extern void DeleteDataType(IntPtr self);
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_new_Vector3d__SWIG_0")]
    public static extern IntPtr NewVector3d();
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_Vector3d_SetAt")]
    public static extern void SetAt(IntPtr self, uint index, double value);
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_Vector3d_At")]
    public static extern double At(IntPtr self, uint index);
    [DllImport(Native.Lib, EntryPoint = "CSharp_Tamrel_delete_Vector3d")]
    public static extern void DeleteVector3d(IntPtr self);
  }

  [Scenario]
  static void Properties() {
    // Properties of 8-bit unsigned images.
    IntPtr type = PropertiesUses.NewDataType(1, 8, 1);
    IntPtr props = Native.CSharp_Tamrel_ImageProperties_FromDataType(type);
    Check.True(props != IntPtr.Zero, "properties made");

    // The calibration pointer is borrowed from the object: the same on every call, never freed.
    IntPtr calibration = Native.CSharp_Tamrel_ImageProperties_GetCalibration(props);
    Check.True(calibration != IntPtr.Zero, "calibration");
    Check.Equal(calibration, Native.CSharp_Tamrel_ImageProperties_GetCalibration(props), "stable pointer");

    IntPtr spacing = PropertiesUses.NewVector3d();
    PropertiesUses.SetAt(spacing, 0, 0.5);
    PropertiesUses.SetAt(spacing, 1, 0.25);
    PropertiesUses.SetAt(spacing, 2, 2.0);
    Native.CSharp_Tamrel_SpatialCalibrationProperty_SetSpacing(calibration, spacing);
    Native.CSharp_Tamrel_SpatialCalibrationProperty_SetUnit(calibration, "mm");
    Check.NoReport();

    // Read back through the object: the change was made in it, not in a copy.
    IntPtr again = Native.CSharp_Tamrel_ImageProperties_GetCalibration(props);
    IntPtr read = Native.CSharp_Tamrel_SpatialCalibrationProperty_GetSpacing(again);
    Check.True(read != IntPtr.Zero && read != spacing, "spacing is a copy of its own");
    Check.Equal(0.5, PropertiesUses.At(read, 0), "spacing x");
    Check.Equal(0.25, PropertiesUses.At(read, 1), "spacing y");
    Check.Equal(2.0, PropertiesUses.At(read, 2), "spacing z");
    Check.Equal("mm", Native.CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(again), "unit");
    string text = Native.CSharp_Tamrel_ImageProperties_ToString(props);
    Check.True(text.Contains("spacing (0.5, 0.25, 2)") && text.Contains("unit \"mm\""), "text: " + text);

    // Bad input is reported and leaves the calibration as it was.
    Native.CSharp_Tamrel_SpatialCalibrationProperty_SetSpacing(calibration, IntPtr.Zero);
    Check.ReportedArgument(ArgCode.ArgumentNull, "tamrel::Vector3d const & is null");
    PropertiesUses.SetAt(spacing, 1, 0.0);
    Native.CSharp_Tamrel_SpatialCalibrationProperty_SetSpacing(calibration, spacing);
    Check.ReportedArgument(ArgCode.Argument, "spacing (0.5, 0, 2) is not positive");
    Native.CSharp_Tamrel_SpatialCalibrationProperty_SetUnit(calibration, null);
    Check.ReportedArgument(ArgCode.ArgumentNull, "null string");
    Check.Equal("mm", Native.CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(calibration), "unit kept");

    PropertiesUses.DeleteVector3d(read);
    PropertiesUses.DeleteVector3d(spacing);
    Native.CSharp_Tamrel_delete_ImageProperties(props);
    PropertiesUses.DeleteDataType(type);
  }
}
