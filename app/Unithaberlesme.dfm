object Frmhaberlesme: TFrmhaberlesme
  Left = 200
  Top = 120
  Caption = 'Frmhaberlesme'
  ClientHeight = 420
  ClientWidth = 640
  Color = clBtnFace
  Font.Name = 'Tahoma'
  Font.Height = -11
  object ListBox1: TListBox
    Left = 0
    Top = 0
    Width = 640
    Height = 420
    Align = alClient
    TabOrder = 0
  end
end
